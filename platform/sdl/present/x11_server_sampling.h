// How the X server samples the page it scales through RENDER (x11_server_scaled.cpp): the
// whole-number scale for a window's size, and the 16.16 fixed-point step and offset that keep
// every screen pixel on its own page pixel there.
#pragma once

#include <X11/extensions/Xrender.h>

#include <string>

#include "sdl/present/picture_layout.h"

namespace standin::sdl {

// How the server samples the page: screen pixel X (and likewise Y) of the picture shows the
// page pixel at X * step + offset, in 16.16 fixed point.
struct ServerSampling {
  XFixed step = 0;
  XFixed offset = 0;
};

// The sampling that shows page pixel X / scale at every screen pixel X of the picture, if any.
// The server takes the pixel's centre through the transform, rounding the 16.16 product to the
// nearest 65536th, and then the pixel one 65536th below that, as its nearest filter does. A step
// of 1 / scale rounded drifts along the picture, so each step near it is tried with the offsets
// that keep every screen pixel inside its page pixel's block, and the offset taken is the middle
// of those, furthest from either edge. Up to scale 20 one is always found.
bool ExactServerSampling(int scale, ServerSampling& sampling);

// The scale for a window of this size and the sampling for it, or 0 when the server cannot show
// the page on it exactly, and then why in `whyNot`.
int ServerScaleFor(int width, int height, PictureRect& picture, ServerSampling& sampling,
                   std::string& whyNot);

}  // namespace standin::sdl
