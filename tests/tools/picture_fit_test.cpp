// Scaling a picture to the effect's size: where it lands and what its pixels become.
#include "tools/picture_fit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

GreyPicture Flat(int width, int height, std::uint8_t level) {
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, level)};
}

// The box the picture covers in a fitted image: columns [left, right), rows [top, bottom).
struct Box {
  int left, top, right, bottom;
};

Box Covered(const std::vector<std::uint8_t>& fitted, int width, int height) {
  Box box{width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (fitted[static_cast<std::size_t>(y) * width + x] != 0) {
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
    }
  }
  return box;
}

TEST(FitPicture, KeepsTheShapeAndCentresOnBlack) {
  const struct {
    const char* what;
    int width, height;
    Box box;
  } cases[] = {
      {"same size", 640, 480, {0, 0, 640, 480}},
      {"same shape, smaller by a fraction", 800, 600, {0, 0, 640, 480}},
      {"wide", 1280, 480, {0, 120, 640, 360}},
      {"tall", 480, 960, {200, 0, 440, 480}},
      {"one pixel", 1, 1, {80, 0, 560, 480}},
      {"a line", 3000, 1, {0, 239, 640, 240}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A flat picture stays flat at any scale: the weights of every new pixel add up to one.
    const std::vector<std::uint8_t> fitted = FitPicture(Flat(c.width, c.height, 200), 640, 480);
    ASSERT_EQ(fitted.size(), 640u * 480u);
    const Box box = Covered(fitted, 640, 480);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        ASSERT_EQ(fitted[static_cast<std::size_t>(y) * 640 + x], 200) << x << ", " << y;
      }
    }
  }
}

TEST(FitPicture, ShrinkingAveragesAndEnlargingInterpolates) {
  // Five columns 0, 50, 100, 150, 200 shrunk to four: each new pixel covers 1.25 of them,
  // (0 + 50 / 4) / 1.25, (50 * 3 / 4 + 100 / 2) / 1.25, ...
  GreyPicture steps{5, 1, {0, 50, 100, 150, 200}};
  EXPECT_EQ(FitPicture(steps, 4, 1), (std::vector<std::uint8_t>{10, 70, 130, 190}));
  // Columns 0 and 200 doubled: the new centres lie a quarter and three quarters of the way
  // from the first old centre to the second; the outer ones keep the edge's level.
  GreyPicture two{2, 2, {0, 200, 0, 200}};
  const std::vector<std::uint8_t> row{0, 50, 150, 200};
  std::vector<std::uint8_t> doubled;
  for (int y = 0; y < 4; ++y) {
    doubled.insert(doubled.end(), row.begin(), row.end());
  }
  EXPECT_EQ(FitPicture(two, 4, 4), doubled);
}

}  // namespace
