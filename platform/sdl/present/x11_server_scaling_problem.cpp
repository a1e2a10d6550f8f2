// Why the X server cannot scale the page itself, in words for QUILLMERE_STATS=1: what the server
// or its screen lacks for x11_server_scaled.cpp.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>

#include <string>

#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

std::string WhyXServerCannotScale(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  if (x.display == nullptr) {
    return "";
  }
  int eventBase = 0;
  int errorBase = 0;
  if (XRenderQueryExtension(x.display, &eventBase, &errorBase) == False) {
    return "the X server offers no RENDER to scale them itself";
  }
  if (XShmQueryExtension(x.display) == False) {
    return "the X server shares no memory with the program (no MIT-SHM), so it is not asked to "
           "scale them itself";
  }
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x.display, x.window, &attributes) != 0 && attributes.depth != 24) {
    return "the X screen is " + std::to_string(attributes.depth) +
           " bits a pixel, and the X server scales them only where it is 24";
  }
  return "";
}

}  // namespace standin::sdl
