// What the SDL backend does on Wayland beyond what SDL does, all of it in this folder and built
// where libwayland-client is found (without it, without_wayland.cpp answers as if every
// compositor were fit): for now, a look at the compositor before SDL's video starts on it.
#pragma once

#include <string>

namespace standin::sdl {

// What the compositor at WAYLAND_DISPLAY lacks for the program: a keyboard seat (to take Esc),
// an output, or the shell and buffers a window needs ("no seat, so no keyboard to take Esc").
// Empty when it has all of them, and when no connection can be made (SDL then says why). SDL
// crashes while starting on a compositor with no seat, as weston's headless backend is, so it
// is not started on one.
std::string WaylandCompositorProblem();

}  // namespace standin::sdl
