// The X screen's size, followed through its root window's ConfigureNotify, which SDL hands on
// as an SDL_SYSWMEVENT: SDL itself keeps the size the screen had when its video started.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

namespace {

Window watchedRoot = 0;
DesktopExtent rootSize{0, 0};

}  // namespace

void WatchXScreenSize(SDL_Window* window) {
  watchedRoot = 0;
  const XWindowRef x = XWindowOf(window);
  XWindowAttributes attributes{};
  XWindowAttributes root{};
  if (x.display == nullptr || XGetWindowAttributes(x.display, x.window, &attributes) == 0 ||
      XGetWindowAttributes(x.display, attributes.root, &root) == 0) {
    return;
  }
  watchedRoot = attributes.root;
  rootSize = DesktopExtent{root.width, root.height};
  // Added to what SDL asks of the root window itself (its properties).
  XSelectInput(x.display, watchedRoot, root.your_event_mask | StructureNotifyMask);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool IsXScreenResizedEvent(const SDL_Event& event, DesktopExtent& before, DesktopExtent& now) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11 || watchedRoot == 0) {
    return false;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != ConfigureNotify || x.xconfigure.window != watchedRoot ||
      (x.xconfigure.width == rootSize.width && x.xconfigure.height == rootSize.height)) {
    return false;
  }
  before = rootSize;
  rootSize = DesktopExtent{x.xconfigure.width, x.xconfigure.height};
  now = rootSize;
  return true;
}

}  // namespace standin::sdl
