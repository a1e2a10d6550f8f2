// Blocks drawn by WebAssembly's byte shuffle (swizzle), 16 bytes at a time. Only in a module
// built with WebAssembly's SIMD, which a browser without it does not even compile: the web build
// links the program with it and without it, and the page loads the one the browser runs.
#include <wasm_simd128.h>

#include "effect/relief_windows.h"

namespace {

using Starts = std::array<std::int16_t, kBlockWindows>;

// The control byte of window k is the pick with k taken out of its window bits: 0..15 for the
// pixels of window k, 16 and up for the others and 0x80 and up for those that take nothing,
// which the swizzle makes 0.
inline v128_t TakeHalf(const std::uint8_t* pickAt, const Starts& start, const std::uint8_t* unmoved,
                       int half, v128_t pixels) {
  const v128_t pick = wasm_v128_load(pickAt + half * kHalfBlockPixels);
  const std::uint8_t* from = unmoved + half * kHalfBlockPixels;
#pragma clang loop unroll(full)
  for (int k = 0; k < kBlockWindows; ++k) {
    const v128_t window = wasm_v128_load(from + start[k]);
    const v128_t control = wasm_v128_xor(pick, wasm_i8x16_splat(static_cast<std::int8_t>(k << 4)));
    pixels = wasm_v128_or(pixels, wasm_i8x16_swizzle(window, control));
  }
  return pixels;
}

}  // namespace

bool CanDrawByShuffle() {
  return true;
}

bool CanDrawByWideShuffle() {
  return false;
}

void DrawBlocksByShuffle(const ReliefWindowPlan& plan, int y, int fromBlock, int toBlock,
                         const std::uint8_t* light, std::uint8_t* frameRow) {
  const int rowBlock = y * kBlocksPerRow;
  for (int b = fromBlock; b < toBlock; ++b) {
    const std::uint8_t* pick = plan.blocks.pick[rowBlock + b].data();
    const Starts& start = plan.blocks.start[rowBlock + b];
    const std::uint8_t* unmoved = light + b * kBlockPixels;
    std::uint8_t* block = frameRow + b * kBlockPixels;
    wasm_v128_store(block, TakeHalf(pick, start, unmoved, 0, wasm_i64x2_const(0, 0)));
    wasm_v128_store(block + kHalfBlockPixels,
                    TakeHalf(pick, start, unmoved, 1, wasm_i64x2_const(0, 0)));
  }
  for (int n = plan.rowMore[y]; n < plan.rowMore[y + 1]; ++n) {
    const int b = plan.moreBlocks[n] - rowBlock;
    if (b >= fromBlock && b < toBlock) {
      const std::uint8_t* pick = plan.more.pick[n].data();
      const Starts& start = plan.more.start[n];
      const std::uint8_t* unmoved = light + b * kBlockPixels;
      std::uint8_t* block = frameRow + b * kBlockPixels;
      wasm_v128_store(block, TakeHalf(pick, start, unmoved, 0, wasm_v128_load(block)));
      wasm_v128_store(block + kHalfBlockPixels,
                      TakeHalf(pick, start, unmoved, 1, wasm_v128_load(block + kHalfBlockPixels)));
    }
  }
}

void DrawBlocksByWideShuffle(const ReliefWindowPlan&, int, int, int, const std::uint8_t*,
                             std::uint8_t*) {}
