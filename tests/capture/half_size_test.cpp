// Halving a frame: each 2 x 2 block becomes one pixel, the rounded mean of its four, in its place.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "capture/half_size.h"
#include "effect/effect_state.h"

namespace {

struct Block {
  int x;  // the block's place in the half-size picture
  int y;
  std::uint8_t pixels[4];  // top left, top right, bottom left, bottom right
  std::uint8_t expected;
};

TEST(HalveFrame, EachPixelIsTheRoundedMeanOfItsBlock) {
  const Block blocks[] = {
      {0, 0, {1, 2, 3, 4}, 3},           // 2.5 rounds up
      {1, 0, {0, 0, 0, 1}, 0},           // 0.25 rounds down
      {5, 7, {0, 0, 1, 1}, 1},           // 0.5 rounds up
      {200, 100, {10, 20, 30, 40}, 25},  // 25 exactly
      {319, 0, {255, 255, 255, 254}, 255},
      {0, 239, {255, 0, 0, 0}, 64},  // 63.75
      {319, 239, {255, 255, 255, 255}, 255},
  };
  std::vector<std::uint8_t> frame(kScreenPixels, 0);
  for (const Block& block : blocks) {
    const int topLeft = 2 * block.y * kScreenWidth + 2 * block.x;
    frame[topLeft] = block.pixels[0];
    frame[topLeft + 1] = block.pixels[1];
    frame[topLeft + kScreenWidth] = block.pixels[2];
    frame[topLeft + kScreenWidth + 1] = block.pixels[3];
  }
  std::vector<std::uint8_t> expected(kHalfPixels, 0);
  for (const Block& block : blocks) {
    expected[block.y * kHalfWidth + block.x] = block.expected;
  }

  std::vector<std::uint8_t> half(kHalfPixels, 99);
  HalveFrame(frame.data(), half.data());
  for (int i = 0; i < kHalfPixels; ++i) {
    ASSERT_EQ(half[i], expected[i]) << "pixel " << i % kHalfWidth << ", " << i / kHalfWidth;
  }
}

}  // namespace
