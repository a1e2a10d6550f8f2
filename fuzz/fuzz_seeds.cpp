/*
 * Builds named fuzzer inputs from hand-written byte streams and from one encoded picture.
 * StreamSeeds wraps run-length streams with StreamInput and FileSeeds wraps file bytes with
 * FileInput, so the control bytes in front match what the checks read back. The pixel count passed
 * beside a stream decides which case a seed reaches: filled exactly, ended early or overrun.
 */
#include "fuzz/fuzz_seeds.h"

#include <algorithm>

#include "effect/lighting_palette.h"
#include "fuzz/pcx_input_checks.h"
#include "tools/pcx_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 64 x 48 picture of stripes and flat areas, so its coding has literals, pairs and runs.
Bytes SmallPcx() {
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  Bytes pixels(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The stripes climb in steps of 4 to 252, so from x = 48 on they are 192 or more, values PCX
      // can store only behind a run byte.
      pixels[y * kWidth + x] = static_cast<std::uint8_t>(y < 16 ? x * 4 : (y < 32 ? 200 : y));
    }
  }
  PaletteEntry palette[kPaletteSize];
  BuildLightingPalette(palette);
  return EncodePcx(pixels.data(), kWidth, kHeight, palette);
}

}  // namespace

// A byte from 192 up is a run byte whose low six bits are the length: 192 makes no pixel, and
// runs-63 asks for 3 * 63 + 7 = 196.
std::vector<FuzzSeed> StreamSeeds() {
  return {
      {"literals", StreamInput(16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 191})},
      {"pair-193", StreamInput(4, {193, 200, 193, 255, 1, 2})},
      {"zero-runs", StreamInput(3, {192, 7, 192, 9, 1, 2, 3})},
      {"only-zero-runs", StreamInput(5, {192, 1, 192, 2, 192, 3, 192, 4})},
      {"runs-63", StreamInput(196, {255, 3, 255, 4, 255, 5, 199, 6})},
      {"run-crossing-count", StreamInput(10, {5, 6, 7, 200, 9, 1})},
      {"run-byte-last", StreamInput(8, {1, 2, 3, 0xC5})},
      {"empty-stream", StreamInput(5, {})},
      {"long-mixed", StreamInput(kMaxFuzzPixels,
                                 [] {
                                   Bytes stream;
                                   // Each round adds a literal of 0 to 191 and a run of 0 to 63;
                                   // together they hold 12,616 pixels, far more than the 4,096
                                   // asked for.
                                   for (int i = 0; i < 400; ++i) {
                                     stream.push_back(static_cast<std::uint8_t>(i % 192));
                                     stream.push_back(static_cast<std::uint8_t>(0xC0 | (i % 64)));
                                     stream.push_back(static_cast<std::uint8_t>(i * 13));
                                   }
                                   return stream;
                                 }())},
  };
}

std::vector<FuzzSeed> FileSeeds() {
  const Bytes smallPcx = SmallPcx();
  constexpr int kSmallPixels = 64 * 48;
  return {
      {"short-file", FileInput(0, 10, Bytes(100, 1))},
      {"767-bytes", FileInput(0, 10, Bytes(767, 2))},
      {"header-and-palette", FileInput(0, 10, PcxFileAround({}))},
      {"cut-off-stream", FileInput(0, 10, PcxFileAround({1, 2, 3, 0xC2, 4}))},
      {"run-crossing-count", FileInput(0, 6, PcxFileAround({1, 2, 0xC8, 9}))},
      {"small-pcx", FileInput(0, kSmallPixels, smallPcx)},
      {"small-pcx-across-chunk", FileInput(kPadAcrossChunk | 5, kSmallPixels, smallPcx)},
      // The run byte is the last of the reader's first chunk, its value the first of the next.
      {"run-split-at-chunk", FileInput(kPadAcrossChunk, 11, PcxFileAround({0xC8, 9, 1, 2, 3}))},
  };
}
