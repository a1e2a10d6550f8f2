// The effect as a careful SDL2 port of it would show it, the peer the display benchmark measures
// the program beside: built twice, with our own effect (careful_port, which measures the
// presentation alone) and with its own plain effect (careful_port_plain, a user's real
// alternative; port_effect.h), in a full-screen window whose own surface the page is scaled
// straight into (nearest neighbour, the largest whole-number scale, centred on black),
// and only the bands of rows that changed since the frame before sent to the screen with
// SDL_UpdateWindowSurfaceRects, at 50 frames a second until Esc. On X11 the surface is the
// window's own pixels (SDL_FRAMEBUFFER_ACCELERATION=0); elsewhere SDL offers a window surface
// only through its renderer, which is then what it gets.
//
// Usage: careful_port [SECONDS]   (until Esc unless given; the images from the current directory)
// Prints the surface it drew on when it starts and the frames a second when it ends.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "port_effect.h"

namespace {

constexpr Uint64 kTickMs = 20;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
constexpr int kPaletteSize = 256;

// The window's surface and where the page lands on it.
struct Target {
  SDL_Surface* surface = nullptr;
  int scale = 0;
  int left = 0;
  int top = 0;
  std::array<Uint32, kPaletteSize> colours{};
};

// Takes the window's surface as it is now; false when there is none, or it is too small or not
// 32 bits a pixel.
bool Fit(SDL_Window* window, Target& target) {
  target.surface = SDL_GetWindowSurface(window);
  if (target.surface == nullptr || target.surface->format->BytesPerPixel != 4) {
    return false;
  }
  target.scale = std::min(target.surface->w / kScreenWidth, target.surface->h / kScreenHeight);
  if (target.scale < 1) {
    return false;
  }
  target.left = (target.surface->w - kScreenWidth * target.scale) / 2;
  target.top = (target.surface->h - kScreenHeight * target.scale) / 2;
  const auto ramp = PortColours();
  for (int i = 0; i < kPaletteSize; ++i) {
    target.colours[i] = SDL_MapRGB(target.surface->format, ramp[i][0], ramp[i][1], ramp[i][2]);
  }
  return true;
}

// Scales page row `y` into the surface: one lookup a page pixel, the first screen row written
// and the others copied from it.
void DrawRow(const Target& t, const std::uint8_t* page, int y) {
  auto* pixels = static_cast<std::uint8_t*>(t.surface->pixels);
  const int pitch = t.surface->pitch;
  const int firstRow = t.top + y * t.scale;
  auto* out = reinterpret_cast<Uint32*>(pixels + firstRow * pitch) + t.left;
  const std::uint8_t* in = page + y * kScreenWidth;
  for (int x = 0; x < kScreenWidth; ++x) {
    std::fill_n(out + x * t.scale, t.scale, t.colours[in[x]]);
  }
  const std::size_t rowBytes = static_cast<std::size_t>(kScreenWidth) * t.scale * 4;
  for (int r = 1; r < t.scale; ++r) {
    std::memcpy(pixels + (firstRow + r) * pitch + t.left * 4, out, rowBytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
  std::string why;
  if (!StartPortEffect(why)) {
    std::fprintf(stderr, "careful_port: %s\n", why.c_str());
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "careful_port: %s\n", SDL_GetError());
    return 1;
  }
  const bool onX11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
  if (onX11) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // A borderless window over the whole desktop, which covers it with or without a window
  // manager to make it full-screen.
  SDL_Rect desktop{};
  SDL_GetDisplayBounds(0, &desktop);
  SDL_Window* window = SDL_CreateWindow("careful port", desktop.x, desktop.y, desktop.w, desktop.h,
                                        SDL_WINDOW_BORDERLESS);
  Target target;
  if (window == nullptr || !Fit(window, target)) {
    std::fprintf(stderr, "careful_port: no 32-bit window surface of 640 x 480 or more: %s\n",
                 SDL_GetError());
    return 1;
  }
  SDL_ShowCursor(SDL_DISABLE);
  std::printf("careful_port: drawing on the window surface (%s, %s), %s\n",
              SDL_GetCurrentVideoDriver(), onX11 ? "its own pixels" : "through SDL's renderer",
              PortEffectName());
  std::fflush(stdout);

  std::vector<std::uint8_t> shown(kScreenPixels);
  std::vector<SDL_Rect> bands;
  bands.reserve(kScreenHeight);
  bool whole = true;
  long frames = 0;
  const Uint64 start = SDL_GetTicks64();
  Uint64 next = start;
  for (bool running = true; running;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT ||
          (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) {
        running = false;
      } else if (event.type == SDL_WINDOWEVENT &&
                 (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                  event.window.event == SDL_WINDOWEVENT_EXPOSED)) {
        whole = true;
      }
    }
    if (seconds > 0 && SDL_GetTicks64() - start >= static_cast<Uint64>(seconds) * 1000) {
      running = false;
    }
    if (whole && !Fit(window, target)) {
      std::fprintf(stderr, "careful_port: the window surface is gone: %s\n", SDL_GetError());
      return 1;
    }

    const std::uint8_t* page = StepPortEffect();
    bands.clear();
    if (whole) {
      SDL_FillRect(target.surface, nullptr, 0);
    }
    for (int y = 0; y < kScreenHeight; ++y) {
      std::uint8_t* before = shown.data() + y * kScreenWidth;
      const std::uint8_t* row = page + y * kScreenWidth;
      if (!whole && std::memcmp(before, row, kScreenWidth) == 0) {
        continue;
      }
      std::memcpy(before, row, kScreenWidth);
      DrawRow(target, page, y);
      const int top = target.top + y * target.scale;
      if (!bands.empty() && bands.back().y + bands.back().h == top) {
        bands.back().h += target.scale;
      } else {
        bands.push_back(SDL_Rect{target.left, top, kScreenWidth * target.scale, target.scale});
      }
    }
    if (whole) {
      SDL_UpdateWindowSurface(window);
      whole = false;
    } else if (!bands.empty()) {
      SDL_UpdateWindowSurfaceRects(window, bands.data(), static_cast<int>(bands.size()));
    }
    ++frames;

    next += kTickMs;
    const Uint64 now = SDL_GetTicks64();
    if (next > now) {
      SDL_Delay(static_cast<Uint32>(next - now));
    } else {
      next = now;  // fell behind: the schedule starts again from here
    }
  }
  const double elapsed = static_cast<double>(SDL_GetTicks64() - start) / 1000.0;
  std::printf("careful_port: %ld frames in %.3f s: %.2f frames a second\n", frames, elapsed,
              elapsed > 0 ? static_cast<double>(frames) / elapsed : 0.0);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
