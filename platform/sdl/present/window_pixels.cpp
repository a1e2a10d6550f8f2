// The picture drawn straight into the window's own pixels, which SDL sends with the X server's
// shared memory: only where the page changed, as a few bands of rows. Where the window's pixels
// are not 32-bit (15 or 16 bits a pixel), the picture is drawn into a 32-bit one and copied.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "sdl/present/present_path.h"
#include "sdl/present/surface_drawing.h"
#include "sdl/video_driver.h"

namespace standin::sdl {

namespace {

class WindowPixels final : public PresentPath {
 public:
  explicit WindowPixels(SDL_Window* window) : window_(window) {}
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;
  ~WindowPixels() override { FreeStaging(); }

  const char* Description() const override { return "in the window's own pixels"; }

  // Makes the tables fit the window's current pixels; false when it has none now.
  bool Fit(const ScreenColours& colours) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
      ReportCannotDraw(window_, SDL_GetError());
      return false;
    }
    if (surface != surface_ || surface->w != width_ || surface->h != height_) {
      surface_ = surface;
      width_ = surface->w;
      height_ = surface->h;
      scaler_.Resize(width_, height_);
      whole_ = true;
      FreeStaging();
      if (surface->format->BytesPerPixel != 4) {
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_XRGB8888);
        if (staging_ == nullptr) {
          surface_ = nullptr;  // tried again on the next page
          return false;
        }
      }
    }
    if (colourMap_.Update(colours, (staging_ != nullptr ? staging_ : surface_)->format)) {
      scaler_.Invalidate();
    }
    return true;
  }

  bool Show(const std::uint8_t* page, const ScreenColours& colours, bool whole) override {
    whole_ = whole_ || whole;
    if (!Fit(colours)) {
      return true;
    }
    SDL_Surface* target = staging_ != nullptr ? staging_ : surface_;
    if (target->format->BytesPerPixel != 4 ||
        (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)) {
      return true;
    }
    const std::span<const PictureRect> drawn =
        DrawPageInto(target, scaler_, page, colourMap_, whole_);
    if (SDL_MUSTLOCK(target)) {
      SDL_UnlockSurface(target);
    }
    int count = 0;
    for (const PictureRect& r : drawn) {
      rects_[count++] = SDL_Rect{r.x, r.y, r.width, r.height};
    }
    if (staging_ != nullptr) {
      if (whole_) {
        SDL_BlitSurface(staging_, nullptr, surface_, nullptr);
      } else {
        for (int i = 0; i < count; ++i) {
          SDL_Rect copied = rects_[i];
          SDL_BlitSurface(staging_, &rects_[i], surface_, &copied);
        }
      }
    }
    // Only what changed goes to the desktop, once the bars are there: a rect for each band of
    // changed rows, as wide as what changed in it, so the server copies little more than the
    // pixels that are new.
    if (whole_) {
      rects_[0] = SDL_Rect{0, 0, width_, height_};
      count = 1;
    }
    // What was not sent, input having come first, is sent whole with the next page.
    whole_ = !Send(count);
    return true;
  }

 private:
  // Sends the first `count` rects of `rects_` to the desktop; false if it stopped before the
  // end. Each send waits until the server has them; where one took longer than a slow page
  // may, the next goes in pieces of about that long, and between them the desktop's input is
  // read: once a key or a quit waits, the rest is left, so that a slow link to the server holds
  // the program's answer up by a piece rather than by a page.
  bool Send(int count) {
    const std::uint64_t pieceBytes =
        bytesPerSecond_ > 0 ? std::max(bytesPerSecond_ / kPiecesASecond, kSmallestPiece)
                            : UINT64_MAX;
    const std::uint64_t started = SDL_GetTicks64();
    std::uint64_t sentBytes = 0;
    int next = 0;      // the rect the next piece starts in
    int rowsSent = 0;  // the rows of it sent already
    while (next < count) {
      int pieceCount = 0;
      std::uint64_t pieceSize = 0;
      while (next < count && pieceSize < pieceBytes) {
        const SDL_Rect& rect = rects_[next];
        const auto rowBytes = static_cast<std::uint64_t>(rect.w) * 4;
        const int rowsLeft = rect.h - rowsSent;
        const int rows =
            rowBytes == 0
                ? rowsLeft
                : static_cast<int>(std::clamp<std::uint64_t>((pieceBytes - pieceSize) / rowBytes, 1,
                                                             static_cast<std::uint64_t>(rowsLeft)));
        piece_[pieceCount++] = SDL_Rect{rect.x, rect.y + rowsSent, rect.w, rows};
        pieceSize += rowBytes * static_cast<std::uint64_t>(rows);
        rowsSent += rows;
        if (rowsSent == rect.h) {
          rowsSent = 0;
          ++next;
        }
      }
      SDL_UpdateWindowSurfaceRects(window_, piece_.data(), pieceCount);
      sentBytes += pieceSize;
      if (next < count && InputWaits()) {
        break;
      }
    }
    // Pages slower than a piece's time go in pieces, at the rate the last one went.
    const std::uint64_t tookMs = SDL_GetTicks64() - started;
    bytesPerSecond_ = tookMs * kPiecesASecond > 1000 ? sentBytes * 1000 / tookMs : 0;
    return next == count;
  }

  // Whether a key or a quit waits among the desktop's events, read now.
  static bool InputWaits() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0 ||
           SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
  }

  void FreeStaging() {
    if (staging_ != nullptr) {
      SDL_FreeSurface(staging_);
      staging_ = nullptr;
    }
  }

  SDL_Window* const window_;
  SDL_Surface* surface_ = nullptr;  // the window's, as last seen; SDL owns it
  SDL_Surface* staging_ = nullptr;  // 32-bit picture, where the window's pixels are not 32-bit
  int width_ = 0;                   // the size of `surface_` when the tables were made
  int height_ = 0;
  bool whole_ = true;  // bars and picture both still to be sent
  PageScaler scaler_;
  ColourMap colourMap_;
  std::array<SDL_Rect, kPageHeight> rects_{};  // sent by the last Show, one a page row at most
  std::array<SDL_Rect, kPageHeight> piece_{};  // the part of them sent at once
  // A piece's time is a fifth of a second, where pages take longer than that.
  static constexpr std::uint64_t kPiecesASecond = 5;
  static constexpr std::uint64_t kSmallestPiece = 64 * 1024;
  std::uint64_t bytesPerSecond_ = 0;  // how fast the last slow page went; 0: pages are not slow
};

}  // namespace

std::unique_ptr<PresentPath> OpenWindowPixels(SDL_Window* window) {
  // Only X11's window pixels are the window's own, shared with the server, in a format of 15 to
  // 32 bits a pixel. Other drivers' are a renderer texture SDL makes itself, which the renderer
  // does without the extra copy.
  if (!VideoOnX11()) {
    return nullptr;
  }
  const std::uint32_t format = SDL_GetWindowPixelFormat(window);
  if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format) ||
      SDL_BYTESPERPIXEL(format) < 2) {
    return nullptr;
  }
  auto path = std::make_unique<WindowPixels>(window);
  return path->Fit(ScreenColours{}) ? std::move(path) : nullptr;
}

}  // namespace standin::sdl
