// The screen window watched for another client destroying it: its DestroyNotify, which SDL
// hands on as an SDL_SYSWMEVENT, and the unmap SDL waits for before destroying a window, which a
// window that is no more never sends.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

namespace {

WatchedWindow watched;

}  // namespace

WatchedWindow& Watched() {
  return watched;
}

void MarkWatchedWindowGone() {
  watched.gone = true;
  watched.goneWindow = watched.window;
}

void WatchScreenWindow(SDL_Window* window) {
  watched.gone = false;
  watched.display = nullptr;
  watched.window = 0;
  const XWindowRef x = XWindowOf(window);
  if (x.display == nullptr) {
    return;
  }
  watched.display = x.display;
  watched.window = x.window;
  InstallErrorHandler();
  // The window's DestroyNotify comes as an SDL_SYSWMEVENT.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool IsWindowDestroyedEvent(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11 || watched.window == 0) {
    return false;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != DestroyNotify || x.xdestroywindow.window != watched.window) {
    return false;
  }
  MarkWatchedWindowGone();
  return true;
}

bool ScreenWindowGone() {
  return watched.gone;
}

void BeforeDestroyingScreenWindow() {
  if (!watched.gone || watched.display == nullptr) {
    return;
  }
  // SDL hides a window before destroying it and waits for its UnmapNotify.
  XEvent unmapped{};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.display = watched.display;
  unmapped.xunmap.event = watched.window;
  unmapped.xunmap.window = watched.window;
  XPutBackEvent(watched.display, &unmapped);
  watched.display = nullptr;
  watched.window = 0;
}

}  // namespace standin::sdl
