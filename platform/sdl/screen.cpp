// The screen window: a borderless window over the whole desktop, and the way of showing pages on
// it (present/present_path.h) chosen once when it opens. The window's own part is here: its
// opening and closing, getting out of the way and coming back, the pointer over it, and what
// QUILLMERE_STATS=1 reports of it.
#include "sdl/screen.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "common/desktop_input.h"
#include "common/shared_layer.h"
#include "sdl/present/present_path.h"
#include "sdl/video_driver.h"
#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

namespace {

struct Screen {
  SDL_Window* window = nullptr;
  std::unique_ptr<PresentPath> path;  // how pages reach the window
  int pathPlace = 0;                  // its place in the order the ways are tried in
  ScreenColours colours;
  const std::uint8_t* page = nullptr;  // the page on screen
  bool repaintAll = true;              // bars and picture both need showing
  bool pointerShown = true;            // until the program, asked, says otherwise
  // QUILLMERE_STATS=1: pages shown, reported when the screen closes.
  bool stats = false;
  long framesShown = 0;
  std::uint64_t firstFrameMs = 0;
  std::uint64_t lastFrameMs = 0;
};

Screen screen;

void Present() {
  if (screen.window == nullptr || ScreenWindowGone()) {
    return;
  }
  bool whole = screen.repaintAll;
  screen.repaintAll = false;
  while (screen.path != nullptr && !screen.path->Show(screen.page, screen.colours, whole)) {
    // The window changed size past what this way shows exactly: the next way that can draw on
    // it takes over, with the whole window.
    screen.path.reset();
    ChosenPath next = OpenPresentPath(screen.window, screen.pathPlace + 1);
    screen.path = std::move(next.path);
    screen.pathPlace = next.place;
    whole = true;
  }
}

void ApplyPointer() {
  SDL_ShowCursor(screen.pointerShown ? SDL_ENABLE : SDL_DISABLE);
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
  // On X11 the window's own pixels, sent with the X server's shared memory, cost a fraction of
  // what SDL's default costs where no GPU is: a renderer texture the window's size, uploaded and
  // drawn again every frame (by the CPU, through llvmpipe). SDL_FRAMEBUFFER_ACCELERATION in
  // the environment still decides if set. Elsewhere (Wayland) this would leave the window with
  // no surface at all, so there the renderer is used instead.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // The desktop's own mode, never a mode change: the picture is scaled onto it instead. A
  // borderless, top-most window over the whole desktop, as the program's own window is: asking
  // the window manager for its full-screen state instead holds the first frame back until it
  // answers, a tenth of a second where none is running.
  SDL_Rect bounds{0, 0, desktop.w, desktop.h};
  SDL_GetDisplayBounds(0, &bounds);
  // The desktop knows the window by the program's own window title (and class: StartVideo).
  screen.window = SDL_CreateWindow(WindowTitle(owner), bounds.x, bounds.y, desktop.w, desktop.h,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
  if (screen.window == nullptr) {
    std::fprintf(stderr, "standin: cannot open the full-screen window: %s\n", SDL_GetError());
    return false;
  }
  ChosenPath chosen = OpenPresentPath(screen.window);
  if (chosen.path == nullptr) {
    SDL_DestroyWindow(screen.window);
    screen.window = nullptr;
    return false;
  }
  screen.path = std::move(chosen.path);
  screen.pathPlace = chosen.place;
  WatchScreenWindow(screen.window);
  screen.page = nullptr;
  screen.repaintAll = true;
  const char* stats = std::getenv("QUILLMERE_STATS");
  screen.stats = stats != nullptr && std::strcmp(stats, "1") == 0;
  screen.framesShown = 0;
  if (screen.stats) {
    // Said once: a cheaper way the desktop could not give, and why.
    std::fprintf(stderr, "standin: pages drawn %s%s%s\n", screen.path->Description(),
                 chosen.passedOver.empty() ? "" : ": ", chosen.passedOver.c_str());
  }
  ApplyPointer();
  SDL_RaiseWindow(screen.window);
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
    const double seconds = static_cast<double>(screen.lastFrameMs - screen.firstFrameMs) / 1000.0;
    std::fprintf(stderr, "standin: %ld frames shown in %.3f s: %.2f frames a second\n",
                 screen.framesShown, seconds,
                 screen.framesShown > 1 && seconds > 0
                     ? static_cast<double>(screen.framesShown - 1) / seconds
                     : 0.0);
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
  Present();
}

void ShowPage(const std::uint8_t* page) {
  screen.page = page;
  if (page == nullptr) {
    RepaintScreen();
    return;
  }
  Present();
  if (screen.stats) {
    screen.lastFrameMs = SDL_GetTicks64();
    if (screen.framesShown++ == 0) {
      screen.firstFrameMs = screen.lastFrameMs;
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
  Present();
}

void StepAside() {
  if (screen.window == nullptr) {
    return;
  }
  SDL_SetWindowAlwaysOnTop(screen.window, SDL_FALSE);
  SDL_MinimizeWindow(screen.window);
}

void ComeToFront() {
  if (screen.window == nullptr) {
    return;
  }
  if ((SDL_GetWindowFlags(screen.window) & SDL_WINDOW_MINIMIZED) != 0) {
    SDL_RestoreWindow(screen.window);
  }
  SDL_SetWindowAlwaysOnTop(screen.window, SDL_TRUE);
  SDL_RaiseWindow(screen.window);
  RepaintScreen();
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
