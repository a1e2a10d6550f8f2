#include "sdl/present/wayland_buffer_layout.h"

#include <cmath>

#include "sdl/present/picture_layout.h"

namespace standin::sdl {

BufferLayout LayoutFor(int windowWidth, int windowHeight, bool drawnHere) {
  BufferLayout l;
  const PictureRect picture = FitPicture(windowWidth, windowHeight);
  if (picture.empty() || picture.width % kPageWidth != 0 ||
      picture.width / kPageWidth > kLargestCompositorScale) {
    return l;
  }
  if (drawnHere) {
    l.width = windowWidth;
    l.height = windowHeight;
    l.left = picture.x;
    l.top = picture.y;
    l.sourceWidth = wl_fixed_from_int(windowWidth);
    l.sourceHeight = wl_fixed_from_int(windowHeight);
    l.scale = 1;
    l.drawn = picture.width / kPageWidth;
    return l;
  }
  const int s = picture.width / kPageWidth;
  // Screen column x shows buffer column floor(sourceX + (x + 0.5) / s); the page's first column
  // lands on picture.x when sourceX = left - picture.x / s, which is in [0, 1). The size shown
  // is rounded down, so that it never reaches past the buffer; the rounding moves no pixel by
  // more than 1/128 of a buffer pixel, and the nearest lies (1/2)/s away.
  const auto fit = [s](int place, int window, int& at, wl_fixed_t& source, wl_fixed_t& shown,
                       int& size) {
    at = (place + s - 1) / s;
    source = wl_fixed_from_double(at - static_cast<double>(place) / s);
    shown = static_cast<wl_fixed_t>(std::floor(256.0 * window / s));
    size = (source + shown + 255) / 256;
  };
  fit(picture.x, windowWidth, l.left, l.sourceX, l.sourceWidth, l.width);
  fit(picture.y, windowHeight, l.top, l.sourceY, l.sourceHeight, l.height);
  l.scale = s;
  return l;
}

}  // namespace standin::sdl
