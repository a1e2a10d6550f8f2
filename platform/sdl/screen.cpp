// The screen window and its present paths. Each page is scaled only where it differs from the
// page shown before, and only that part is sent on. On X11, where the server has RENDER, the page
// goes to the server at its own size and the server scales it onto the window; elsewhere on X11
// the picture goes straight into the window's own pixels, which SDL sends with the X server's
// shared memory. Where the window has no pixels of its own that can be drawn on (Wayland, or an X
// screen of 30 bits a pixel), it goes into a 32-bit picture that SDL's renderer uploads to a
// texture and draws.
#include "sdl/screen.h"

#include <SDL.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>
#include <string>

#include "common/shared_layer.h"
#include "sdl/page_scaler.h"
#include "sdl/screen_events.h"
#include "sdl/video_driver.h"
#include "sdl/x11_guard.h"
#include "sdl/x11_picture.h"
#include "sdl/x11_wait.h"

namespace standin::sdl {

namespace {

struct Screen {
  HWND owner = nullptr;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // the window's, as last seen; SDL owns it
  // The renderer path, where the window has no pixels to draw on: both null on the other.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;  // the picture as the renderer draws it, `staging`'s size
  SDL_Surface* staging = nullptr;  // 32-bit picture, where the window's pixels are not 32-bit
  int width = 0;                   // size of `surface` or of the renderer's output when the tables
  int height = 0;                  // were made
  std::uint32_t mappedFormat = SDL_PIXELFORMAT_UNKNOWN;
  PageScaler scaler;
  std::array<PALETTEENTRY, 256> entries{};
  std::array<std::uint32_t, 256> colours{};   // entries in the surface's pixel format
  std::array<SDL_Rect, kPageHeight> rects{};  // sent by the last present, one a page row at most
  const std::uint8_t* page = nullptr;         // the page on screen
  bool repaintAll = true;                     // bars and picture both need sending
  bool surfaceFailureTold = false;            // said once on stderr, not every frame
  bool pointerShown = true;                   // until the program says otherwise (WM_SETCURSOR)
  // QUILLMERE_STATS=1: pages shown, reported when the screen closes.
  bool stats = false;
  long framesShown = 0;
  std::uint64_t firstFrameMs = 0;
  std::uint64_t lastFrameMs = 0;
};

Screen screen;

void FreeStaging() {
  if (screen.staging != nullptr) {
    SDL_FreeSurface(screen.staging);
    screen.staging = nullptr;
  }
}

void FreeRenderer() {
  if (screen.texture != nullptr) {
    SDL_DestroyTexture(screen.texture);
    screen.texture = nullptr;
  }
  if (screen.renderer != nullptr) {
    SDL_DestroyRenderer(screen.renderer);
    screen.renderer = nullptr;
  }
}

// The ramp in the pixel format pages are drawn in, whenever that format changed; true if it did.
bool MapColours(const SDL_PixelFormat* format) {
  if (format->format == screen.mappedFormat) {
    return false;
  }
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = screen.entries[i];
    screen.colours[i] = SDL_MapRGB(format, e.peRed, e.peGreen, e.peBlue);
  }
  screen.mappedFormat = format->format;
  screen.scaler.Invalidate();
  return true;
}

// New tables and bars for a screen of this size: the first present, or the window changed size.
void Resized(int width, int height) {
  screen.width = width;
  screen.height = height;
  screen.scaler.Resize(width, height);
  screen.mappedFormat = SDL_PIXELFORMAT_UNKNOWN;
  screen.repaintAll = true;
}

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
  const bool changed =
      surface != screen.surface || surface->w != screen.width || surface->h != screen.height;
  screen.surface = surface;
  if (changed) {
    Resized(surface->w, surface->h);
    FreeStaging();
    if (surface->format->BytesPerPixel != 4) {
      screen.staging =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (screen.staging == nullptr) {
        screen.surface = nullptr;  // try again on the next present
        return false;
      }
    }
  }
  MapColours(screen.staging != nullptr ? screen.staging->format : surface->format);
  return true;
}

// Makes the texture and the picture behind it fit the renderer's output; false when they
// cannot be had (SDL's reason in SDL_GetError).
bool FitTexture() {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(screen.renderer, &width, &height) != 0) {
    return false;
  }
  if (screen.texture == nullptr || width != screen.width || height != screen.height) {
    if (screen.texture != nullptr) {
      SDL_DestroyTexture(screen.texture);
      screen.texture = nullptr;
    }
    FreeStaging();
    screen.texture = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_XRGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    screen.staging =
        screen.texture == nullptr
            ? nullptr
            : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    if (screen.staging == nullptr) {
      return false;
    }
    Resized(width, height);
  }
  MapColours(screen.staging->format);
  return true;
}

// Draws the page (and the bars, after a repaint was asked for) into `target`, 32-bit; returns
// the bands of the picture that changed.
std::span<const PictureRect> DrawInto(SDL_Surface* target) {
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
  return drawn;
}

void PresentTexture() {
  if (!FitTexture()) {
    if (!screen.surfaceFailureTold) {
      std::fprintf(stderr, "standin: cannot draw on the full-screen window: %s\n", SDL_GetError());
      screen.surfaceFailureTold = true;
    }
    return;
  }
  const bool all = screen.repaintAll;
  const std::span<const PictureRect> drawn = DrawInto(screen.staging);
  if (!all && drawn.empty()) {
    return;
  }
  const auto upload = [](const SDL_Rect& rect) {
    const auto* from = static_cast<const std::uint8_t*>(screen.staging->pixels) +
                       static_cast<std::ptrdiff_t>(rect.y) * screen.staging->pitch + rect.x * 4;
    SDL_UpdateTexture(screen.texture, &rect, from, screen.staging->pitch);
  };
  if (all) {
    upload(SDL_Rect{0, 0, screen.width, screen.height});
  } else {
    for (const PictureRect& band : drawn) {
      upload(SDL_Rect{band.x, band.y, band.width, band.height});
    }
  }
  // The renderer's back buffer holds nothing from before: the whole picture is drawn again.
  SDL_RenderCopy(screen.renderer, screen.texture, nullptr, nullptr);
  SDL_RenderPresent(screen.renderer);
  screen.repaintAll = false;
}

// True if the window's own pixels can be drawn on: X11's shared-memory surface, in a format
// of 15 to 32 bits a pixel. Other drivers' surfaces are a renderer texture SDL makes itself,
// which the renderer path does without its extra copy.
bool WindowSurfaceUsable() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
    return false;
  }
  const std::uint32_t format = SDL_GetWindowPixelFormat(screen.window);
  if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format) ||
      SDL_BYTESPERPIXEL(format) < 2) {
    return false;
  }
  return FitSurface();
}

// The page through the server's own scaling; false when the window can no longer be drawn on so
// and another path must take over.
bool PresentXPicture() {
  static const SDL_PixelFormat* const xrgb = SDL_AllocFormat(SDL_PIXELFORMAT_XRGB8888);
  const bool all = MapColours(xrgb) || screen.repaintAll;
  if (!ShowOnXPicture(screen.page, screen.colours.data(), all)) {
    return false;
  }
  screen.repaintAll = false;
  return true;
}

void Present() {
  if (screen.window == nullptr || ScreenWindowGone()) {
    return;
  }
  if (XPictureOpen()) {
    if (PresentXPicture()) {
      return;
    }
    // A window resized past what the server's scaling shows exactly: the window's own pixels.
    screen.mappedFormat = SDL_PIXELFORMAT_UNKNOWN;
    screen.repaintAll = true;
    if (!WindowSurfaceUsable()) {
      return;
    }
  }
  if (screen.renderer != nullptr) {
    PresentTexture();
    return;
  }
  if (!FitSurface()) {
    return;
  }
  SDL_Surface* target = screen.staging != nullptr ? screen.staging : screen.surface;
  if (target->format->BytesPerPixel != 4 ||
      (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)) {
    return;
  }
  const std::span<const PictureRect> drawn = DrawInto(target);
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

// Chooses how pages reach the window; false, with the reason on stderr, when nothing can be
// drawn on it.
bool ChoosePresentPath() {
  // SDL_FRAMEBUFFER_ACCELERATION set in the environment asks for SDL's own texture instead.
  const bool sdlTexture = SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_FALSE);
  if ((!sdlTexture && OpenXPicture(screen.window)) || WindowSurfaceUsable()) {
    return true;
  }
  screen.renderer = SDL_CreateRenderer(screen.window, -1, 0);
  if (screen.renderer != nullptr && FitTexture()) {
    return true;
  }
  const std::string why = SDL_GetError();
  const int depth = XScreenDepth(screen.window);
  if (depth != 0) {
    std::fprintf(stderr,
                 "standin: cannot draw on an X screen of %d bits a pixel: SDL draws on it neither "
                 "in the window's own pixels nor through a renderer (%s)\n",
                 depth, why.c_str());
  } else {
    std::fprintf(stderr, "standin: cannot draw on the full-screen window (%s): %s\n",
                 SDL_GetCurrentVideoDriver(), why.c_str());
  }
  FreeRenderer();
  FreeStaging();
  return false;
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
  // On X11 the window's own pixels, sent with the X server's shared memory, cost a fraction of
  // what SDL's default costs where no GPU is: a renderer texture the window's size, uploaded and
  // drawn again every frame (by the CPU, through llvmpipe). SDL_FRAMEBUFFER_ACCELERATION in
  // the environment still decides if set. Elsewhere (Wayland) this would leave the window with
  // no surface at all, so there the renderer path is taken instead.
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
  screen.surface = nullptr;
  screen.width = 0;
  screen.height = 0;
  screen.mappedFormat = SDL_PIXELFORMAT_UNKNOWN;
  screen.surfaceFailureTold = false;
  if (!ChoosePresentPath()) {
    SDL_DestroyWindow(screen.window);
    screen.window = nullptr;
    return false;
  }
  WatchScreenWindow(screen.window);
  screen.owner = owner;
  screen.page = nullptr;
  screen.repaintAll = true;
  const char* stats = std::getenv("QUILLMERE_STATS");
  screen.stats = stats != nullptr && std::strcmp(stats, "1") == 0;
  screen.framesShown = 0;
  if (screen.stats) {
    std::fprintf(stderr, "standin: pages drawn %s\n",
                 XPictureOpen()               ? "by the X server, scaled with RENDER"
                 : screen.renderer != nullptr ? "through SDL's renderer"
                                              : "in the window's own pixels");
  }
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
    std::fprintf(stderr, "standin: %ld frames shown in %.3f s: %.2f frames a second",
                 screen.framesShown, seconds,
                 screen.framesShown > 1 && seconds > 0
                     ? static_cast<double>(screen.framesShown - 1) / seconds
                     : 0.0);
    // Where the program waits on the X connection, how often it woke.
    if (WaitsForX() > 0) {
      std::fprintf(stderr, ", %llu wake-ups", static_cast<unsigned long long>(WaitsForX()));
    }
    std::fprintf(stderr, "\n");
  }
  CloseXPicture();
  FreeRenderer();
  FreeStaging();
  BeforeDestroyingScreenWindow();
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
