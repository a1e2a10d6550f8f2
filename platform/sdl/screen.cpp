// The screen window: a window over the whole screen, in the full-screen state where the desktop
// gives one, and the way of showing pages on it (present/present_path.h), chosen when it opens
// and again when its size changes. The window's own part is here: its opening and closing,
// getting out of the way and coming back, following the screen's size, the pointer over it, and
// what QUILLMERE_STATS=1 reports of it.
#include "sdl/screen.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "common/desktop_input.h"
#include "common/layer_for_backends.h"
#include "common/screen_request.h"
#include "sdl/present/picture_layout.h"
#include "sdl/present/present_path.h"
#include "sdl/video_driver.h"
#include "sdl/wayland/wayland_desktop.h"
#include "sdl/window_mode.h"
#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

namespace {

// How the window comes to fill the screen, chosen as it opens.
enum class Covering {
  // A borderless window the screen's size that keeps itself above the others: where no window
  // manager runs on X11 (nothing else would hold the focus or the stacking), where it offers no
  // full-screen state, and on drivers that show nothing.
  kItself,
  // The full-screen state, asked of the X window manager.
  kX11FullScreen,
  // The full-screen state, asked of the Wayland compositor by SDL's full-screen-desktop window.
  kWaylandFullScreen,
  // No covering: a window of the program's own among the others (sdl/window_mode.h), or one
  // another program gave it, which stays where that program put it.
  kOwnWindow,
  kGivenWindow,
};

struct Screen {
  SDL_Window* window = nullptr;
  Covering covering = Covering::kItself;
  bool leftFullScreen = false;        // it gave the full-screen state up when it lost the focus
  std::unique_ptr<PresentPath> path;  // how pages reach the window
  int pathWidth = 0;                  // the window's size when the way was chosen
  int pathHeight = 0;
  ScreenColours colours;
  const std::uint8_t* page = nullptr;  // the page on screen
  bool repaintAll = true;              // bars and picture both need showing
  bool blackPending = false;           // the page went, and the black is yet to be shown
  bool pointerShown = true;            // until the program, asked, says otherwise
  // QUILLMERE_STATS=1: pages shown, and the time between them while the program animated,
  // reported when the screen closes.
  bool stats = false;
  long framesShown = 0;
  std::uint64_t lastFrameMs = 0;
  std::uint64_t animatedMs = 0;
  long animatedGaps = 0;              // the gaps between two frames that `animatedMs` adds up
  bool pausedAfterLastFrame = false;  // the program stopped animating after the last frame
};

Screen screen;

// Opens the cheapest way of showing pages that can draw on the window at the size it has now;
// none when none can (why, on stderr). Returns why a cheaper way was passed over, where the
// desktop lacked what it needs; empty otherwise.
std::string ChoosePath() {
  screen.path.reset();
  ChosenPath chosen = OpenPresentPath(screen.window);
  screen.path = std::move(chosen.path);
  SDL_GetWindowSize(screen.window, &screen.pathWidth, &screen.pathHeight);
  // A screen smaller than the page shows the page's middle, the rest cut off: said once.
  static bool croppedSaid = false;
  if (!croppedSaid && (screen.pathWidth < kPageWidth || screen.pathHeight < kPageHeight)) {
    std::fprintf(stderr,
                 "standin: the screen (%d x %d) is smaller than the %d x %d picture: its middle "
                 "is shown, the rest cut off\n",
                 screen.pathWidth, screen.pathHeight, kPageWidth, kPageHeight);
    croppedSaid = true;
  }
  // A renderer may make the X window anew, and it asks the root window for nothing of the
  // screen's size.
  WatchXScreenSize(screen.window);
  return std::move(chosen.passedOver);
}

void Present() {
  if (screen.window == nullptr || ScreenWindowGone()) {
    return;
  }
  const bool whole = screen.repaintAll;
  screen.repaintAll = false;
  if (screen.path != nullptr && !screen.path->Show(screen.page, screen.colours, whole)) {
    // The window changed size past what this way shows exactly. SDL has the size's event
    // queued by now; FollowSize then chooses the way for the new size, between frames, and
    // the whole window is drawn again.
    screen.repaintAll = true;
  }
}

void ApplyPointer() {
  // Over a window among others the pointer shows, as over the desktop's other windows, until
  // the window is put over the whole screen; a given window's pointer is its owner's.
  if (screen.covering == Covering::kGivenWindow) {
    return;
  }
  const bool amongOthers = screen.covering == Covering::kOwnWindow &&
                           (SDL_GetWindowFlags(screen.window) & SDL_WINDOW_FULLSCREEN) == 0;
  SDL_ShowCursor(screen.pointerShown || amongOthers ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

bool OpenScreen(HWND owner) {
  if (screen.window != nullptr) {
    return true;
  }
  SDL_DisplayMode desktop;
  if (!ReadDesktopMode(desktop)) {
    return false;
  }
  // The window's own pixels (present/window_pixels.cpp, tried where neither the X server nor the
  // compositor scales the page) go to the X server through its shared memory, not as SDL's
  // default has them, through a renderer texture the window's size, uploaded and drawn again
  // every frame (by the CPU where no GPU is). SDL_FRAMEBUFFER_ACCELERATION in the environment
  // still decides if set. On Wayland, where the hint would leave the window's own pixels no
  // surface, they are not used: SDL's renderer shows the pages where the compositor does not.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // The desktop's own mode, never a mode change: the picture is scaled onto it instead. The
  // window is the size of the screen the environment names (the first display SDL lists),
  // borderless, and asks the desktop for the full-screen state where it has one: on Wayland
  // through SDL; on X11 of the window manager, and so only where one runs, as SDL's own
  // full-screen window waits a tenth of a second for an answer that no one gives there.
  const bool onWayland = VideoOnWayland();
  // The desktop knows the window by the program's own window title (and class: StartVideo).
  const ScreenPlace place = RequestedScreen().place;
  std::string passedOver;
  if (place != ScreenPlace::kFullScreen) {
    screen.window = OpenRequestedWindow(WindowTitle(owner), desktop);
    if (screen.window == nullptr) {
      return false;
    }
  } else {
    // One monitor of the screen, where the X screen is made of several.
    SDL_Rect bounds{0, 0, desktop.w, desktop.h};
    SDL_GetDisplayBounds(0, &bounds);
    NarrowToOneMonitor(bounds);
    const auto makeWindow = [&](std::uint32_t extraFlags) {
      screen.window =
          SDL_CreateWindow(WindowTitle(owner), bounds.x, bounds.y, bounds.w, bounds.h,
                           SDL_WINDOW_BORDERLESS | extraFlags |
                               (onWayland ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_HIDDEN));
    };
    // Where the compositor will scale the page, the window has no GL, which only SDL's renderer
    // would draw with; should the compositor's scaling not open after all, the window is made
    // again as SDL makes it, for the renderer.
    const std::uint32_t withoutGl = onWayland ? WindowFlagsWithoutGl() : 0;
    makeWindow(withoutGl);
    if (withoutGl != 0) {
      AfterWindowWithoutGl();
      if (screen.window != nullptr) {
        screen.path = OpenCompositorScaledPicture(screen.window, passedOver);
        if (screen.path != nullptr) {
          SDL_GetWindowSize(screen.window, &screen.pathWidth, &screen.pathHeight);
        } else {
          SDL_DestroyWindow(screen.window);
          makeWindow(0);
        }
      }
    }
    if (screen.window == nullptr) {
      std::fprintf(stderr, "standin: cannot open the full-screen window: %s\n", SDL_GetError());
      return false;
    }
  }
  // Chosen before an X window is shown: SDL's renderer may make the window anew, and what the
  // window asks of the window manager as it is mapped is asked of the one that stays.
  if (screen.path == nullptr) {
    passedOver = ChoosePath();
  }
  if (screen.path == nullptr) {
    SDL_DestroyWindow(screen.window);
    screen.window = nullptr;
    return false;
  }
  screen.leftFullScreen = false;
  if (place == ScreenPlace::kWindow) {
    screen.covering = Covering::kOwnWindow;
  } else if (place == ScreenPlace::kGivenWindow) {
    screen.covering = Covering::kGivenWindow;
  } else if (onWayland) {
    screen.covering = Covering::kWaylandFullScreen;
  } else if (WindowManagerOffersFullScreen(screen.window)) {
    screen.covering = Covering::kX11FullScreen;
    AskFullScreenOnMapping(screen.window);
  } else {
    screen.covering = Covering::kItself;
    SDL_SetWindowAlwaysOnTop(screen.window, SDL_TRUE);
    AskNoFrame(screen.window);
  }
  if (screen.covering != Covering::kGivenWindow) {
    ShowProgramIcon(screen.window);
    SDL_ShowWindow(screen.window);
  }
  WatchScreenWindow(screen.window);
  WatchWaylandConnection(screen.window);
  screen.page = nullptr;
  screen.repaintAll = true;
  screen.blackPending = false;
  const char* stats = std::getenv("QUILLMERE_STATS");
  screen.stats = stats != nullptr && std::strcmp(stats, "1") == 0;
  screen.framesShown = 0;
  screen.animatedMs = 0;
  screen.animatedGaps = 0;
  if (screen.stats) {
    // Said once: a cheaper way the desktop could not give, and why.
    std::fprintf(stderr, "standin: pages drawn %s%s%s\n", screen.path->Description(),
                 passedOver.empty() ? "" : ": ", passedOver.c_str());
  }
  ApplyPointer();
  if (screen.covering != Covering::kGivenWindow) {
    SDL_RaiseWindow(screen.window);
  }
  Present();
  // In front of everything, with the focus: the program is the active application, and it says
  // which pointer shows over the screen.
  ScreenActivated();
  PointerOverScreen();
  return true;
}

void CloseScreen() {
  if (screen.window == nullptr) {
    return;
  }
  if (screen.stats) {
    // Counted only while it animated: the time switched away is no frame's.
    const double seconds = static_cast<double>(screen.animatedMs) / 1000.0;
    std::fprintf(stderr, "standin: %ld frames shown in %.3f s of animation: %.2f frames a second",
                 screen.framesShown, seconds,
                 seconds > 0 ? static_cast<double>(screen.animatedGaps) / seconds : 0.0);
    // Where the program waits on the X connection, how often it woke.
    if (WaitsForX() > 0) {
      std::fprintf(stderr, ", %llu wake-ups", static_cast<unsigned long long>(WaitsForX()));
    }
    std::fprintf(stderr, "\n");
  }
  screen.path.reset();
  BeforeDestroyingScreenWindow();
  SDL_DestroyWindow(screen.window);
  screen.window = nullptr;
  screen.page = nullptr;
}

SDL_Window* ScreenWindow() {
  return screen.window;
}

void SetScreenColours(const PALETTEENTRY* entries) {
  if (entries != nullptr) {
    std::memcpy(screen.colours.entries.data(), entries, sizeof(screen.colours.entries));
  } else {
    screen.colours.entries.fill(PALETTEENTRY{0, 0, 0, 0});
  }
  ++screen.colours.version;
  if (!screen.blackPending) {  // the black, when shown, is all that is drawn
    Present();
  }
}

void ShowPage(const std::uint8_t* page) {
  screen.page = page;
  if (page == nullptr) {
    // Black, once the program waits: the pages go as the display is released, and the window
    // with them, most often at once, when a whole black window would only hold up the end (a
    // slow link to the X server takes seconds for one).
    screen.repaintAll = true;
    screen.blackPending = true;
    return;
  }
  screen.blackPending = false;
  Present();
  if (screen.stats) {
    const std::uint64_t now = SDL_GetTicks64();
    if (screen.framesShown > 0 && !screen.pausedAfterLastFrame) {
      screen.animatedMs += now - screen.lastFrameMs;
      ++screen.animatedGaps;
    }
    screen.pausedAfterLastFrame = false;
    screen.lastFrameMs = now;
    if (screen.framesShown++ == 0) {
      // Wall-clock time, so that whoever launched the program can tell how long start-up took.
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      std::fprintf(stderr, "standin: first frame shown at %lld.%09ld\n",
                   static_cast<long long>(now.tv_sec), now.tv_nsec);
    }
  }
}

void RepaintScreen() {
  screen.repaintAll = true;
  screen.blackPending = false;
  Present();
}

void ShowPendingBlack() {
  if (screen.blackPending) {
    RepaintScreen();
  }
}

void FollowSize() {
  if (screen.window == nullptr) {
    return;
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(screen.window, &width, &height);
  // The cheapest way that shows the page exactly at the new size, which may be one an earlier
  // size had to give up.
  if (width != screen.pathWidth || height != screen.pathHeight) {
    // Except that a Wayland window of the program's own keeps a way that still shows it: the
    // compositor's scaling follows the size itself, and giving it up leaves the surface
    // without a buffer, which unmaps the window.
    if (screen.covering == Covering::kOwnWindow && VideoOnWayland() && screen.path != nullptr &&
        screen.path->Show(screen.page, screen.colours, true)) {
      screen.pathWidth = width;
      screen.pathHeight = height;
    } else {
      ChoosePath();
    }
  }
  // A window of the program's own changes size as it goes in or out of the full-screen state.
  ApplyPointer();
  RepaintScreen();
}

void FollowScreenSize(DesktopExtent before, DesktopExtent now) {
  // A window manager fits a full-screen window to the screen itself.
  if (screen.window == nullptr || screen.covering != Covering::kItself) {
    return;
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(screen.window, &width, &height);
  // One of several monitors' worth of the screen is left as it is.
  if (width == before.width && height == before.height) {
    SDL_SetWindowSize(screen.window, now.width, now.height);
  }
}

void PauseFrameCount() {
  screen.pausedAfterLastFrame = true;
}

namespace {

// The window gets out of the way so that what the user switched to is seen and gets the keys,
// in the way that lets the user have it back on that desktop.
void StepAside() {
  if (screen.window == nullptr) {
    return;
  }
  PauseFrameCount();
  switch (screen.covering) {
    case Covering::kItself:
      SDL_SetWindowAlwaysOnTop(screen.window, SDL_FALSE);
      SDL_MinimizeWindow(screen.window);
      // A window manager that keeps it over the others all the same has it moved out of sight.
      MoveOutOfSight(screen.window);
      break;
    case Covering::kX11FullScreen:
      // Minimised where the window manager gives minimised windows back; elsewhere (a tiling
      // window manager) asked in every way such a one may honour to let the window switched to
      // be seen over it, as it gets the keys.
      if (WindowManagerMinimises(screen.window)) {
        SDL_MinimizeWindow(screen.window);
      } else {
        StepBehind(screen.window);
        screen.leftFullScreen = true;
      }
      break;
    case Covering::kWaylandFullScreen:
      // The compositor shows the window switched to above it, and a minimised window may never
      // come back there (weston's desktop lists none).
      break;
    case Covering::kOwnWindow:
    case Covering::kGivenWindow:
      // Neither is in anyone's way (window_mode.cpp).
      break;
  }
}

// The window is restored, in the full-screen state or top-most again, raised, and drawn again.
void ComeToFront() {
  if (screen.window == nullptr) {
    return;
  }
  if ((SDL_GetWindowFlags(screen.window) & SDL_WINDOW_MINIMIZED) != 0) {
    SDL_RestoreWindow(screen.window);
  }
  if (screen.covering == Covering::kItself) {
    MoveBackIntoSight(screen.window);
    SDL_SetWindowAlwaysOnTop(screen.window, SDL_TRUE);
  } else if (screen.leftFullScreen) {
    ComeBackFromBehind(screen.window);
    screen.leftFullScreen = false;
  }
  SDL_RaiseWindow(screen.window);
  RepaintScreen();
}

}  // namespace

bool ScreenFocusGained() {
  // Only a window in front has the focus: it is made full-screen and top-most again, and what it
  // shows is drawn again.
  ComeToFront();
  return ScreenActivated();
}

bool ScreenFocusLost() {
  // A full-screen program that is no longer active gets out of the way of the one that is.
  StepAside();
  return ScreenDeactivated();
}

void ShowPointer(bool shown) {
  screen.pointerShown = shown;
  if (screen.window != nullptr) {
    ApplyPointer();
  }
}

bool PointerShownNow() {
  return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

}  // namespace standin::sdl
