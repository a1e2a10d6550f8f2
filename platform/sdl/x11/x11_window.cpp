// The one lookup of the X display and window behind an SDL window, and the depth the X server
// gives the window.
#include <SDL.h>
#include <SDL_syswm.h>

#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

namespace {

Uint32 knownWindow = 0;
XWindowRef known;

}  // namespace

XWindowRef XWindowOf(SDL_Window* window) {
  const Uint32 id = window != nullptr ? SDL_GetWindowID(window) : 0;
  if (id != knownWindow || id == 0) {
    knownWindow = id;
    known = XWindowRef{};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11) {
      known = XWindowRef{info.info.x11.display, info.info.x11.window};
    }
  }
  return known;
}

int XScreenDepth(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  XWindowAttributes attributes{};
  if (x.display == nullptr || XGetWindowAttributes(x.display, x.window, &attributes) == 0) {
    return 0;
  }
  return attributes.depth;
}

}  // namespace standin::sdl
