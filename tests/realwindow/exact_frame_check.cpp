// Judges one screenshot of the running program (raw 8-bit RGB, as ImageMagick writes `rgb:`):
// it must show exactly one of the effect's frames, scaled onto the picture rect by plain
// nearest-neighbour scaling in the lighting ramp, with black everywhere else. The frames are
// made here by the effect itself, from the same images, until one matches or the last is tried.
//
// Usage: realwindow_exact_frame_check IMAGE_DIR SCREEN_WIDTH SCREEN_HEIGHT X Y WIDTH HEIGHT
//            SHOT.rgb [LAST_FRAME]
// Exit code 0 when the shot is a frame (its number on standard output); 1 with the reason on
// standard error otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "effect/effect_state.h"
#include "effect/lighting_palette.h"

namespace {

std::uint32_t Rgb(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9 && argc != 10) {
    std::cerr << "usage: realwindow_exact_frame_check IMAGE_DIR SCREEN_WIDTH SCREEN_HEIGHT X Y "
                 "WIDTH HEIGHT SHOT.rgb [LAST_FRAME]\n";
    return 1;
  }
  const int screenWidth = std::atoi(argv[2]);
  const int screenHeight = std::atoi(argv[3]);
  const int px = std::atoi(argv[4]);
  const int py = std::atoi(argv[5]);
  const int pw = std::atoi(argv[6]);
  const int ph = std::atoi(argv[7]);
  const int lastFrame = argc == 10 ? std::atoi(argv[9]) : 3000;
  if (screenWidth <= 0 || screenHeight <= 0 || pw <= 0 || ph <= 0 || px < 0 || py < 0 ||
      px + pw > screenWidth || py + ph > screenHeight) {
    std::cerr << "the picture rect does not fit the screen\n";
    return 1;
  }

  std::vector<std::uint8_t> shot(static_cast<std::size_t>(screenWidth) * screenHeight * 3);
  std::ifstream in(argv[8], std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(shot.data()), static_cast<std::streamsize>(shot.size()))) {
    std::cerr << argv[8] << ": not " << screenWidth << "x" << screenHeight << " raw RGB\n";
    return 1;
  }
  const auto at = [&](int x, int y) {
    return Rgb(&shot[(static_cast<std::size_t>(y) * screenWidth + x) * 3]);
  };
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      const bool inside = x >= px && x < px + pw && y >= py && y < py + ph;
      if (!inside && at(x, y) != 0) {
        std::cerr << "bar pixel (" << x << ", " << y << ") is not black\n";
        return 1;
      }
    }
  }

  // The colour each picture pixel shows, at page resolution first: each page pixel's first
  // screen pixel.
  PaletteEntry ramp[kPaletteSize];
  BuildLightingPalette(ramp);
  std::uint32_t colours[kPaletteSize];
  for (int i = 0; i < kPaletteSize; ++i) {
    colours[i] =
        (std::uint32_t{ramp[i].red} << 16) | (std::uint32_t{ramp[i].green} << 8) | ramp[i].blue;
  }
  std::vector<int> firstX(kScreenWidth, -1);
  std::vector<int> firstY(kScreenHeight, -1);
  for (int x = pw - 1; x >= 0; --x) {
    firstX[x * kScreenWidth / pw] = px + x;
  }
  for (int y = ph - 1; y >= 0; --y) {
    firstY[y * kScreenHeight / ph] = py + y;
  }
  std::vector<std::uint32_t> shown(kScreenPixels, 0);
  for (int r = 0; r < kScreenHeight; ++r) {
    for (int c = 0; c < kScreenWidth; ++c) {
      if (firstX[c] >= 0 && firstY[r] >= 0) {
        shown[r * kScreenWidth + c] = at(firstX[c], firstY[r]);
      }
    }
  }

  auto state = std::make_unique<EffectState>();
  const EffectStartResult start = StartEffect(*state, argv[1]);
  if (!start.ok()) {
    std::cerr << DescribeStartFailure(start) << "\n";
    return 1;
  }
  for (int frame = 1; frame <= lastFrame; ++frame) {
    StepEffect(*state);
    const std::uint8_t* page = state->FrameBuffer.data();
    bool same = true;
    for (int i = 0; i < kScreenPixels && same; ++i) {
      const int c = i % kScreenWidth;
      const int r = i / kScreenWidth;
      same = firstX[c] < 0 || firstY[r] < 0 || shown[i] == colours[page[i]];
    }
    if (!same) {
      continue;
    }
    // Every screen pixel of the picture, not only the first of each block.
    for (int y = py; y < py + ph; ++y) {
      for (int x = px; x < px + pw; ++x) {
        const int c = (x - px) * kScreenWidth / pw;
        const int r = (y - py) * kScreenHeight / ph;
        if (at(x, y) != colours[page[r * kScreenWidth + c]]) {
          std::cerr << "frame " << frame << " matches page pixel by page pixel, but screen pixel ("
                    << x << ", " << y << ") differs\n";
          return 1;
        }
      }
    }
    std::cout << frame << "\n";
    return 0;
  }
  std::cerr << "the shot is none of frames 1 to " << lastFrame << "\n";
  return 1;
}
