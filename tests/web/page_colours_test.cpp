#include "web/page_colours.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using standin::web::CanvasColour;
using standin::web::ExpandPage;

// The canvas reads its pixels as bytes: red, green, blue, then alpha, which is always opaque.
TEST(PageColours, CanvasColourIsRedGreenBlueOpaqueInMemory) {
  const std::uint32_t colour = CanvasColour(PALETTEENTRY{0x12, 0x34, 0x56, 0x78});
  std::uint8_t bytes[4];
  std::memcpy(bytes, &colour, sizeof(bytes));
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(bytes[2], 0x56);
  EXPECT_EQ(bytes[3], 0xFF);
}

// Rows are read `pitch` apart, the bytes past the width skipped, and written without gaps.
TEST(PageColours, ExpandsEachRowAtThePitchThroughTheColours) {
  std::uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010101);
  }
  const std::uint8_t page[2 * 5] = {1, 2, 3,   99, 99,  //
                                    4, 5, 255, 99, 99};
  std::uint32_t rgba[6 + 1];
  rgba[6] = 0xDEADBEEF;  // past the picture: left alone
  ExpandPage(page, 5, 3, 2, colours, rgba);
  const std::uint8_t want[6] = {1, 2, 3, 4, 5, 255};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rgba[i], colours[want[i]]) << "pixel " << i;
  }
  EXPECT_EQ(rgba[6], 0xDEADBEEFu);
}

}  // namespace
