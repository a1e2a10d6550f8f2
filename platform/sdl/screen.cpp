// The screen window and its present path: each page is scaled straight into the window's own
// surface in one pass, only where it differs from the page shown before, and only that part is
// sent to the desktop.
#include "sdl/screen.h"

#include <SDL.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>

#include "common/shared_layer.h"
#include "sdl/page_scaler.h"
#include "sdl/screen_events.h"
#include "sdl/video_driver.h"

namespace standin::sdl {

namespace {

struct Screen {
  HWND owner = nullptr;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // the window's, as last seen; SDL owns it
  SDL_Surface* staging = nullptr;  // 32-bit picture for windows whose pixels are not 32-bit
  int width = 0;                   // size of `surface` when the tables were made
  int height = 0;
  std::uint32_t mappedFormat = SDL_PIXELFORMAT_UNKNOWN;
  PageScaler scaler;
  std::array<PALETTEENTRY, 256> entries{};
  std::array<std::uint32_t, 256> colours{};   // entries in the surface's pixel format
  std::array<SDL_Rect, kPageHeight> rects{};  // sent by the last present, one a page row at most
  const std::uint8_t* page = nullptr;         // the page on screen
  bool repaintAll = true;                     // bars and picture both need sending
  bool surfaceFailureTold = false;            // said once on stderr, not every frame
  bool pointerShown = true;  // until the program says otherwise (WM_SETCURSOR)
  // QUILLMERE_STATS=1: pages shown, reported when the screen closes.
  bool stats = false;
  long framesShown = 0;
  std::uint64_t firstFrameMs = 0;
  std::uint64_t lastFrameMs = 0;
};

Screen screen;

// Makes the screen's tables fit the window's current surface; false when it has none.
bool FitSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(screen.window);
  if (surface == nullptr) {
    if (!screen.surfaceFailureTold) {
      std::fprintf(stderr, "standin: cannot draw on the full-screen window: %s\n", SDL_GetError());
      screen.surfaceFailureTold = true;
    }
    return false;
  }
  // A new surface (first present, or the window changed size): new tables and bars.
  const bool changed =
      surface != screen.surface || surface->w != screen.width || surface->h != screen.height;
  screen.surface = surface;
  if (changed) {
    screen.width = surface->w;
    screen.height = surface->h;
    screen.scaler.Resize(surface->w, surface->h);
    screen.mappedFormat = SDL_PIXELFORMAT_UNKNOWN;
    if (screen.staging != nullptr) {
      SDL_FreeSurface(screen.staging);
      screen.staging = nullptr;
    }
    if (surface->format->BytesPerPixel != 4) {
      screen.staging =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (screen.staging == nullptr) {
        screen.surface = nullptr;  // try again on the next present
        return false;
      }
    }
    screen.repaintAll = true;
  }
  SDL_Surface* target = screen.staging != nullptr ? screen.staging : surface;
  if (target->format->format != screen.mappedFormat) {
    for (int i = 0; i < 256; ++i) {
      const PALETTEENTRY& e = screen.entries[i];
      screen.colours[i] = SDL_MapRGB(target->format, e.peRed, e.peGreen, e.peBlue);
    }
    screen.mappedFormat = target->format->format;
    screen.scaler.Invalidate();
  }
  return true;
}

void Present() {
  if (screen.window == nullptr || !FitSurface()) {
    return;
  }
  SDL_Surface* target = screen.staging != nullptr ? screen.staging : screen.surface;
  if (target->format->BytesPerPixel != 4 ||
      (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)) {
    return;
  }
  auto* pixels = static_cast<std::uint32_t*>(target->pixels);
  if (screen.repaintAll) {
    screen.scaler.PaintBars(pixels, target->pitch);
    screen.scaler.Invalidate();
    if (screen.page == nullptr) {
      // No page: the picture is black too.
      for (int y = 0; y < target->h; ++y) {
        std::memset(static_cast<std::uint8_t*>(target->pixels) + y * target->pitch, 0,
                    static_cast<std::size_t>(target->w) * 4);
      }
    }
  }
  std::span<const PictureRect> drawn;
  if (screen.page != nullptr) {
    drawn = screen.scaler.ScalePage(screen.page, screen.colours.data(), pixels, target->pitch);
  }
  if (SDL_MUSTLOCK(target)) {
    SDL_UnlockSurface(target);
  }
  int count = 0;
  for (const PictureRect& r : drawn) {
    screen.rects[count++] = SDL_Rect{r.x, r.y, r.width, r.height};
  }
  if (screen.staging != nullptr) {
    if (screen.repaintAll) {
      SDL_BlitSurface(screen.staging, nullptr, screen.surface, nullptr);
    } else {
      for (int i = 0; i < count; ++i) {
        SDL_Rect copied = screen.rects[i];
        SDL_BlitSurface(screen.staging, &screen.rects[i], screen.surface, &copied);
      }
    }
  }
  // Only what changed goes to the desktop, once the bars are there: a rect for each band of
  // changed rows, as wide as what changed in it, so the server copies little more than the
  // pixels that are new.
  if (screen.repaintAll) {
    SDL_UpdateWindowSurface(screen.window);
    screen.repaintAll = false;
  } else if (count > 0) {
    SDL_UpdateWindowSurfaceRects(screen.window, screen.rects.data(), count);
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
  if (!VideoReady()) {
    std::fprintf(stderr, "standin: %s\n", VideoProblem().c_str());
    return false;
  }
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
    std::fprintf(stderr, "standin: cannot read the desktop's size: %s\n", SDL_GetError());
    return false;
  }
  // The window's own pixels, sent with the X server's shared memory, cost a fraction of what
  // SDL's default costs where no GPU is: a renderer texture the window's size, uploaded and
  // drawn again every frame (by the CPU, through llvmpipe). SDL_FRAMEBUFFER_ACCELERATION in
  // the environment still decides if set. Drivers without their own pixels (Wayland) use a
  // renderer texture whatever this says.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // The desktop's own mode, never a mode change: the picture is scaled onto it instead. A
  // borderless, top-most window over the whole desktop, as the program's own window is: asking
  // the window manager for its full-screen state instead holds the first frame back until it
  // answers, a tenth of a second where none is running.
  SDL_Rect bounds{0, 0, desktop.w, desktop.h};
  SDL_GetDisplayBounds(0, &bounds);
  // The desktop knows the window by the program's own window title (and class: VideoReady).
  screen.window = SDL_CreateWindow(WindowTitle(owner), bounds.x, bounds.y, desktop.w, desktop.h,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
  if (screen.window == nullptr) {
    std::fprintf(stderr, "standin: cannot open the full-screen window: %s\n", SDL_GetError());
    return false;
  }
  screen.owner = owner;
  screen.surface = nullptr;
  screen.mappedFormat = SDL_PIXELFORMAT_UNKNOWN;
  screen.page = nullptr;
  screen.repaintAll = true;
  const char* stats = std::getenv("QUILLMERE_STATS");
  screen.stats = stats != nullptr && std::strcmp(stats, "1") == 0;
  screen.framesShown = 0;
  ApplyPointer();
  SDL_RaiseWindow(screen.window);
  Present();
  ScreenOpened();
  return true;
}

void CloseScreen() {
  if (screen.window == nullptr) {
    return;
  }
  ScreenClosing();
  if (screen.stats) {
    const double seconds = static_cast<double>(screen.lastFrameMs - screen.firstFrameMs) / 1000.0;
    std::fprintf(stderr, "standin: %ld frames shown in %.3f s: %.2f frames a second\n",
                 screen.framesShown, seconds,
                 screen.framesShown > 1 && seconds > 0
                     ? static_cast<double>(screen.framesShown - 1) / seconds
                     : 0.0);
  }
  if (screen.staging != nullptr) {
    SDL_FreeSurface(screen.staging);
    screen.staging = nullptr;
  }
  SDL_DestroyWindow(screen.window);
  screen.window = nullptr;
  screen.surface = nullptr;
  screen.owner = nullptr;
  screen.page = nullptr;
}

HWND ScreenOwner() {
  return screen.owner;
}

SDL_Window* ScreenWindow() {
  return screen.window;
}

void SetScreenColours(const PALETTEENTRY* entries) {
  if (entries != nullptr) {
    std::memcpy(screen.entries.data(), entries, sizeof(screen.entries));
  } else {
    screen.entries.fill(PALETTEENTRY{0, 0, 0, 0});
  }
  screen.mappedFormat = SDL_PIXELFORMAT_UNKNOWN;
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
