// The one lookup of the X display and window behind an SDL window, and the depth the X server
// gives the window.
#include <SDL.h>
#include <SDL_syswm.h>

#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

XWindowRef XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return {};
  }
  return {info.info.x11.display, info.info.x11.window};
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
