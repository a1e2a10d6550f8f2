// Where the page lies in the buffer the compositor scales (wayland_compositor_scaled.cpp), and
// the part of it wp_viewporter shows, in the viewport's 1/256 of a pixel, so that each screen
// pixel lands on its own page pixel.
#pragma once

#include <wayland-util.h>

namespace standin::sdl {

// Past this, the viewport's source size in 1/256 of a pixel could land a screen pixel in the
// neighbouring page pixel.
inline constexpr int kLargestCompositorScale = 64;

// The page at `left`, `top`, whole buffer pixels, and the window showing the buffer from
// (sourceX, sourceY) on, in 1/256 of a buffer pixel, `scale` screen pixels a buffer pixel.
// Drawn here at the window's size, the buffer is the window's, each page pixel `drawn` buffer
// pixels wide and high, and the viewport shows it whole at scale 1.
struct BufferLayout {
  int width = 0;  // the buffer's size
  int height = 0;
  int left = 0;
  int top = 0;
  wl_fixed_t sourceX = 0;
  wl_fixed_t sourceY = 0;
  wl_fixed_t sourceWidth = 0;
  wl_fixed_t sourceHeight = 0;
  int scale = 0;
  int drawn = 1;
};

// The layout for a window of this size, scaled by the compositor or, `drawnHere`, drawn at the
// window's size; a zero scale where the page would not land on it at a whole-number scale.
BufferLayout LayoutFor(int windowWidth, int windowHeight, bool drawnHere);

}  // namespace standin::sdl
