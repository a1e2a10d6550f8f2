#include "sdl/window_mode.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "common/backend.h"
#include "common/desktop_input.h"
#include "common/screen_request.h"
#include "sdl/screen.h"
#include "sdl/video_driver.h"
#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

namespace {

// Over the whole screen the way the desktop gives it (the full-screen state asked of the window
// manager or compositor), or back to the window it was.
void ToggleFullScreen(SDL_Window* window) {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool TranslateOwnWindowEvent(const SDL_Event& event, bool& posted) {
  posted = false;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.key.keysym.sym != SDLK_F11) {
        return false;
      }
      if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
        ToggleFullScreen(ScreenWindow());
      }
      return true;
    case SDL_MOUSEBUTTONDOWN:
      // Each second click of a run: two double-clicks in quick succession go and come back.
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks >= 2 &&
          event.button.clicks % 2 == 0) {
        ToggleFullScreen(ScreenWindow());
      }
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        // A window among others is watched while the user works in another, as a film is: it
        // goes on without the focus, and pauses only where it cannot be seen at all.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          PauseFrameCount();
          posted = ScreenDeactivated();
          return true;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          RepaintScreen();
          posted = ScreenActivated();
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
          RepaintScreen();
          return true;
        // Its size and place are the user's: the picture follows the size, and nothing asks
        // for the screen's place back.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          FollowSize();
          return true;
        case SDL_WINDOWEVENT_MOVED:
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

bool TranslateGivenWindowEvent(const SDL_Event& event, bool& posted) {
  posted = false;
  switch (event.type) {
    // The keys are the screen saver's, which ends the program itself (SIGTERM).
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
          RepaintScreen();
          return true;
        // Its owner's size, which the picture follows; its place is its owner's too.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          FollowSize();
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          return false;
        default:
          return true;
      }
    default:
      return false;
  }
}

}  // namespace

SDL_Point FirstWindowSize(int desktopWidth, int desktopHeight) {
  const int scale =
      std::max(1, std::min(desktopWidth * 4 / 5 / kModeWidth, desktopHeight * 4 / 5 / kModeHeight));
  return {kModeWidth * scale, kModeHeight * scale};
}

SDL_Window* OpenRequestedWindow(const char* title, const SDL_DisplayMode& desktop) {
  const ScreenRequest& request = RequestedScreen();
  if (request.place == ScreenPlace::kGivenWindow) {
    if (!VideoOnX11()) {
      std::fprintf(stderr,
                   "standin: a window to draw into (--root, --window-id, XSCREENSAVER_WINDOW) is "
                   "an X window, and the display is not an X display\n");
      return nullptr;
    }
    return OpenGivenXWindow(request.windowId);
  }
  SDL_Rect bounds{0, 0, desktop.w, desktop.h};
  SDL_GetDisplayBounds(0, &bounds);
  const SDL_Point size = FirstWindowSize(bounds.w, bounds.h);
  // Shown once the way of showing pages is chosen (screen.cpp); Wayland has no hidden window
  // to draw on.
  SDL_Window* window = SDL_CreateWindow(
      title, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0), size.x, size.y,
      SDL_WINDOW_RESIZABLE | (VideoOnWayland() ? 0 : SDL_WINDOW_HIDDEN));
  if (window == nullptr) {
    std::fprintf(stderr, "standin: cannot open the window: %s\n", SDL_GetError());
  }
  return window;
}

bool TranslateWindowedEvent(const SDL_Event& event, bool& posted) {
  switch (RequestedScreen().place) {
    case ScreenPlace::kWindow:
      return TranslateOwnWindowEvent(event, posted);
    case ScreenPlace::kGivenWindow:
      return TranslateGivenWindowEvent(event, posted);
    case ScreenPlace::kFullScreen:
      break;
  }
  return false;
}

}  // namespace standin::sdl
