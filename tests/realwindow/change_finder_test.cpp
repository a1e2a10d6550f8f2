// What the ways of showing pages send: the changed span of each row, found sixteen bytes or more
// a step, and the page's indices expanded eight a step into the screen's pixels, both right to
// the pixel at every place a step can start or end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sdl/present/change_finder.h"
#include "sdl/present/colour_map.h"

namespace {

using standin::sdl::ChangedSpan;
using standin::sdl::ChangeFinder;
using standin::sdl::kPageBytes;
using standin::sdl::kPageWidth;

struct Columns {
  int first;
  int last;
};

TEST(ChangeFinderTest, FindsEachRowsSpanToThePixel) {
  // One row a case; the row between two cases stays as it was.
  const std::vector<Columns> cases = {{0, 0},     {15, 16},   {63, 64},  {64, 64},
                                      {0, 639},   {639, 639}, {1, 638},  {100, 101},
                                      {255, 384}, {575, 576}, {320, 320}};
  std::vector<std::uint8_t> page(kPageBytes, 7);
  ChangeFinder finder;
  ASSERT_EQ(finder.Find(page.data()).size(), static_cast<std::size_t>(kPageBytes / kPageWidth));
  EXPECT_TRUE(finder.Find(page.data()).empty()) << "an unchanged page";

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int row = static_cast<int>(2 * i);
    page[static_cast<std::size_t>(row * kPageWidth + cases[i].first)] ^= 1;
    page[static_cast<std::size_t>(row * kPageWidth + cases[i].last)] ^= 2;
  }
  const auto spans = finder.Find(page.data());
  ASSERT_EQ(spans.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(spans[i].row, static_cast<int>(2 * i));
    EXPECT_EQ(spans[i].first, cases[i].first) << "case " << i;
    EXPECT_EQ(spans[i].last, cases[i].last) << "case " << i;
  }
  EXPECT_TRUE(finder.Find(page.data()).empty()) << "the changed page is the one seen now";
}

TEST(ColourMapTest, ExpandsEveryIndexOfTheSpanAndNothingBeside) {
  standin::sdl::ScreenColours colours;
  for (int i = 0; i < 256; ++i) {
    colours.entries[static_cast<std::size_t>(i)] = {
        static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
  }
  colours.version = 1;
  standin::sdl::ColourMap map;
  ASSERT_TRUE(map.UpdateToXrgb(colours));

  std::vector<std::uint8_t> in(kPageWidth);
  for (int x = 0; x < kPageWidth; ++x) {
    in[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x * 37 + 11);
  }
  constexpr std::uint32_t kUntouched = 0xDEADBEEF;
  for (const Columns c : std::vector<Columns>{
           {0, 0}, {0, 6}, {0, 7}, {3, 11}, {5, 20}, {0, 639}, {632, 639}, {631, 639}}) {
    std::vector<std::uint32_t> out(kPageWidth, kUntouched);
    map.Expand(in.data(), c.first, c.last, out.data());
    for (int x = 0; x < kPageWidth; ++x) {
      const std::uint32_t want = x >= c.first && x <= c.last ? map.Table()[in[x]] : kUntouched;
      ASSERT_EQ(out[static_cast<std::size_t>(x)], want)
          << "span " << c.first << ".." << c.last << ", column " << x;
    }
  }
  const PALETTEENTRY& e = colours.entries[200];
  EXPECT_EQ(map.Table()[200],
            (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue);
}

}  // namespace
