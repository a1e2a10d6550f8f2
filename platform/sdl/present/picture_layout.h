// Where the page lands on a screen of any size, and the black bars around it: worked out once
// here for every way of showing it.
#pragma once

#include <array>
#include <span>

#include "common/backend.h"

namespace standin::sdl {

// The page's size, from the seam's one display mode.
inline constexpr int kPageWidth = kModeWidth;
inline constexpr int kPageHeight = kModeHeight;
inline constexpr int kPageBytes = kPageWidth * kPageHeight;

// A rect in screen pixels: its top-left corner and size; empty when width or height is 0.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
};

// The smallest rect holding all of `rects`; empty when there are none.
PictureRect Bounds(std::span<const PictureRect> rects);

// Where the page lands on a screen: the largest whole-number scale of the page that fits,
// centred; a screen smaller than the page in either direction gets the page shrunk to fit,
// aspect kept. An empty rect for an empty screen.
PictureRect FitPicture(int screenWidth, int screenHeight);

// The parts of a screen of this size around `picture`: above and below it the whole width,
// then left and right of it; any of them may be empty.
std::array<PictureRect, 4> BarsAround(const PictureRect& picture, int screenWidth,
                                      int screenHeight);

}  // namespace standin::sdl
