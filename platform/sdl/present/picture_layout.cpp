/*
 * Works out in whole pixels where the page sits on a screen. FitPicture chooses the picture's
 * rect, BarsAround splits the rest of the screen around it, and Bounds joins several rects into
 * one. None of them keeps state.
 */
#include "sdl/present/picture_layout.h"

#include <algorithm>

namespace standin::sdl {

PictureRect Bounds(std::span<const PictureRect> rects) {
  PictureRect bounds;
  if (rects.empty()) {
    return bounds;
  }
  // Starts from the first rect, as a zeroed one would pull the corner to 0, 0.
  int left = rects[0].x;
  int top = rects[0].y;
  int right = left + rects[0].width;
  int bottom = top + rects[0].height;
  for (const PictureRect& r : rects.subspan(1)) {
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  bounds.x = left;
  bounds.y = top;
  bounds.width = right - left;
  bounds.height = bottom - top;
  return bounds;
}

PictureRect FitPicture(int screenWidth, int screenHeight) {
  PictureRect rect;
  if (screenWidth <= 0 || screenHeight <= 0) {
    return rect;
  }
  // For a 640 x 480 page on a 1920 x 1080 screen this is min(3, 2) = 2: 1280 x 960 at 320, 60.
  const int wholeScale = std::min(screenWidth / kPageWidth, screenHeight / kPageHeight);
  if (wholeScale >= 1) {
    rect.width = kPageWidth * wholeScale;
    rect.height = kPageHeight * wholeScale;
  } else if (static_cast<long>(screenWidth) * kPageHeight <=
             static_cast<long>(screenHeight) * kPageWidth) {
    // Narrower than 4:3: the width decides.
    rect.width = screenWidth;
    // A 1 x 480 screen would round down to height 0, hence the minimum of 1.
    rect.height = std::max(1, screenWidth * kPageHeight / kPageWidth);
  } else {
    rect.height = screenHeight;
    rect.width = std::max(1, screenHeight * kPageWidth / kPageHeight);
  }
  rect.x = (screenWidth - rect.width) / 2;
  rect.y = (screenHeight - rect.height) / 2;
  return rect;
}

std::array<PictureRect, 4> BarsAround(const PictureRect& p, int screenWidth, int screenHeight) {
  const int below = p.y + p.height;
  const int right = p.x + p.width;
  // The side bars take only the picture's rows, so no two bars overlap.
  return {
      PictureRect{0, 0, screenWidth, p.y}, PictureRect{0, below, screenWidth, screenHeight - below},
      PictureRect{0, p.y, p.x, p.height}, PictureRect{right, p.y, screenWidth - right, p.height}};
}

}  // namespace standin::sdl
