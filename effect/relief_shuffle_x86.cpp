// Blocks drawn by byte shuffle on x86-64 processors that have one (SSSE3, asked for at run
// time: the program runs on any x86-64).
#include <tmmintrin.h>

#include "effect/relief_windows.h"

namespace {

// The pixels one block's windows take, over what `pixels` already holds. The control byte of
// window k is the pick with k taken out of its window bits: 0..15 for the pixels of window k,
// 16 and up for the others, and 0x80 and up for those that take nothing; adding 0x70 with
// saturation leaves the first their byte and sets the top bit, which gives 0, of the rest.
__attribute__((target("ssse3"))) inline __m128i TakeFromWindows(const BlockWindows& windows,
                                                                const std::uint8_t* unmoved,
                                                                __m128i pixels) {
  const __m128i pick = _mm_loadu_si128(reinterpret_cast<const __m128i*>(windows.pick.data()));
  const __m128i onlyItsOwn = _mm_set1_epi8(0x70);
#pragma GCC unroll 4
  for (int k = 0; k < kBlockWindows; ++k) {
    const __m128i window =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(unmoved + windows.start[k]));
    const __m128i control =
        _mm_adds_epu8(_mm_xor_si128(pick, _mm_set1_epi8(static_cast<char>(k << 4))), onlyItsOwn);
    pixels = _mm_or_si128(pixels, _mm_shuffle_epi8(window, control));
  }
  return pixels;
}

}  // namespace

bool CanDrawByShuffle() {
  return __builtin_cpu_supports("ssse3") != 0;
}

__attribute__((target("ssse3"))) void DrawBlocksByShuffle(const ReliefWindowPlan& plan, int y,
                                                          int fromBlock, int toBlock,
                                                          const std::uint8_t* light,
                                                          std::uint8_t* frameRow) {
  const BlockWindows* rowBlocks = plan.blocks.data() + y * kBlocksPerRow;
  for (int b = fromBlock; b < toBlock; ++b) {
    const __m128i pixels =
        TakeFromWindows(rowBlocks[b], light + b * kBlockPixels, _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(frameRow + b * kBlockPixels), pixels);
  }
  for (int n = plan.rowMore[y]; n < plan.rowMore[y + 1]; ++n) {
    const int b = plan.moreBlocks[n] - y * kBlocksPerRow;
    if (b >= fromBlock && b < toBlock) {
      auto* block = reinterpret_cast<__m128i*>(frameRow + b * kBlockPixels);
      _mm_storeu_si128(
          block, TakeFromWindows(plan.more[n], light + b * kBlockPixels, _mm_loadu_si128(block)));
    }
  }
}
