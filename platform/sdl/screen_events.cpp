// Event translation for the screen window.
#include "sdl/screen_events.h"

#include <SDL.h>

#include <string>

#include "common/desktop_input.h"
#include "sdl/key_map.h"
#include "sdl/screen.h"
#include "sdl/video_driver.h"
#include "sdl/wayland/wayland_desktop.h"
#include "sdl/window_mode.h"
#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

namespace {

bool TranslateWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return ScreenFocusGained();
    case SDL_WINDOWEVENT_MINIMIZED:
      PauseFrameCount();
      return ScreenDeactivated();
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A Wayland seat's last keyboard has gone, and the window is still the one in front: the
      // next keyboard to come finds it as it was.
      if (VideoOnWayland() && WaylandKeyboardsAllGone()) {
        return false;
      }
      return ScreenFocusLost();
    case SDL_WINDOWEVENT_EXPOSED:
      // Uncovered while inactive: with no window manager to hand it on, the focus stays with
      // whatever had it (a window that is no more) unless the window takes it back.
      if (!ProgramActive() && MayTakeFocusBack()) {
        SDL_SetWindowInputFocus(ScreenWindow());
      }
      RepaintScreen();
      return false;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Only the active window covers the screen; one switched away from is out of the way.
      if (ProgramActive()) {
        KeepScreenPlace(ScreenWindow());
      }
      FollowSize();
      return false;
    case SDL_WINDOWEVENT_MOVED:
      if (ProgramActive()) {
        KeepScreenPlace(ScreenWindow());
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

bool TranslateEvent(const SDL_Event& event) {
  if (bool posted = false; TranslateWindowedEvent(event, posted)) {
    return posted;
  }
  switch (event.type) {
    case SDL_QUIT:
      // SDL asks for a quit when the Wayland connection fails: that is no close by the user.
      if (const std::string failure = WaylandConnectionFailure(); !failure.empty()) {
        EndForLostDisplay(failure);
      }
      return ScreenClosed();
    case SDL_KEYDOWN:
      return KeyWentDown(VirtualKeyFor(event.key.keysym.sym), event.key.keysym.scancode & 0xFF,
                         event.key.repeat != 0);
    case SDL_KEYUP:
      return KeyWentUp(VirtualKeyFor(event.key.keysym.sym), event.key.keysym.scancode & 0xFF);
    case SDL_MOUSEMOTION:
      PointerOverScreen();
      return false;
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(event.window);
    case SDL_SYSWMEVENT: {
      // The X screen resized: the window follows it.
      DesktopExtent before{};
      DesktopExtent now{};
      if (IsXScreenResizedEvent(event, before, now)) {
        FollowScreenSize(before, now);
        return false;
      }
      // Destroyed by another client: closed, as if the user had closed it.
      return IsWindowDestroyedEvent(event) && ScreenClosed();
    }
    default:
      return false;
  }
}

}  // namespace standin::sdl
