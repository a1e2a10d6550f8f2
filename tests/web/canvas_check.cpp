// Compares a canvas read back from the page (640 x 480 RGBA) with a frame of quillmere-capture
// (its --raw output; the last frame in the file) shown through the lighting ramp, every pixel.
//   canvas_check CAPTURE.raw CANVAS.rgba
// Exit status 0 when every pixel matches, 1 when any differs, 2 when a file cannot be read.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "effect/lighting_palette.h"
#include "effect/screen_size.h"

namespace {

std::vector<std::uint8_t> ReadWhole(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: canvas_check CAPTURE.raw CANVAS.rgba\n");
    return 2;
  }
  const std::vector<std::uint8_t> frames = ReadWhole(argv[1]);
  const std::vector<std::uint8_t> canvas = ReadWhole(argv[2]);
  if (frames.empty() || frames.size() % kScreenPixels != 0) {
    std::fprintf(stderr, "%s: not whole frames (%zu bytes)\n", argv[1], frames.size());
    return 2;
  }
  if (canvas.size() != std::size_t{kScreenPixels} * 4) {
    std::fprintf(stderr, "%s: not a 640 x 480 RGBA picture (%zu bytes)\n", argv[2], canvas.size());
    return 2;
  }
  PaletteEntry ramp[kPaletteSize];
  BuildLightingPalette(ramp);
  const std::uint8_t* frame = frames.data() + frames.size() - kScreenPixels;

  int differing = 0;
  for (int i = 0; i < kScreenPixels; ++i) {
    const PaletteEntry& want = ramp[frame[i]];
    const std::uint8_t* got = &canvas[std::size_t(i) * 4];
    if (got[0] != want.red || got[1] != want.green || got[2] != want.blue || got[3] != 255) {
      if (differing++ == 0) {
        std::printf(
            "first difference at (%d, %d): canvas %u,%u,%u,%u, frame index %u is %u,%u,%u\n",
            i % kScreenWidth, i / kScreenWidth, got[0], got[1], got[2], got[3], frame[i], want.red,
            want.green, want.blue);
      }
    }
  }
  if (differing != 0) {
    std::printf("%d of %d pixels differ\n", differing, kScreenPixels);
    return 1;
  }
  std::printf("all %d pixels match frame %zu\n", kScreenPixels, frames.size() / kScreenPixels);
  return 0;
}
