// Blocks drawn by byte shuffle on x86-64 processors that have one: 16 bytes wide (SSSE3) or 32
// (AVX2), each asked for at run time, so the program runs on any x86-64.
#include <immintrin.h>

#include "effect/relief_windows.h"

namespace {

using Starts = std::array<std::int16_t, kBlockWindows>;

// The control byte of window k is the pick with k taken out of its window bits: 0..15 for the
// pixels of window k, 16 and up for the others, and 0x80 and up for those that take nothing;
// adding 0x70 with saturation leaves the first their byte and sets the top bit, which gives 0,
// of the rest.
constexpr char kOnlyItsOwn = 0x70;

// The pixels of half `half` of a block that its windows take, over what `pixels` holds.
__attribute__((target("ssse3"))) inline __m128i TakeHalf(const std::uint8_t* pickAt,
                                                         const Starts& start,
                                                         const std::uint8_t* unmoved, int half,
                                                         __m128i pixels) {
  const __m128i pick = _mm_load_si128(reinterpret_cast<const __m128i*>(pickAt) + half);
  const std::uint8_t* from = unmoved + half * kHalfBlockPixels;
#pragma GCC unroll 4
  for (int k = 0; k < kBlockWindows; ++k) {
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + start[k]));
    const __m128i control = _mm_adds_epu8(
        _mm_xor_si128(pick, _mm_set1_epi8(static_cast<char>(k << 4))), _mm_set1_epi8(kOnlyItsOwn));
    pixels = _mm_or_si128(pixels, _mm_shuffle_epi8(window, control));
  }
  return pixels;
}

// The pixels of a block that its windows take, over what `pixels` holds, both halves at once.
// The shuffle reads only the low four bits and the top bit of the pick, so each window is
// shuffled by the pick itself, and the pick's window bits then choose among the four.
__attribute__((target("avx2"))) inline __m256i TakeWhole(const std::uint8_t* pickAt,
                                                         const Starts& start,
                                                         const std::uint8_t* unmoved,
                                                         __m256i pixels) {
  static_assert(kBlockWindows == 4, "two window bits choose among the four");
  const __m256i pick = _mm256_load_si256(reinterpret_cast<const __m256i*>(pickAt));
  __m256i shuffled[kBlockWindows];
#pragma GCC unroll 4
  for (int k = 0; k < kBlockWindows; ++k) {
    shuffled[k] = _mm256_shuffle_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(unmoved + start[k])), pick);
  }
  // Window bit 0 (pick bit 4) and bit 1 (pick bit 5), each moved to the top of its byte.
  const __m256i bit0 = _mm256_slli_epi16(pick, 3);
  const __m256i bit1 = _mm256_slli_epi16(pick, 2);
  const __m256i low = _mm256_blendv_epi8(shuffled[0], shuffled[1], bit0);
  const __m256i high = _mm256_blendv_epi8(shuffled[2], shuffled[3], bit0);
  return _mm256_or_si256(pixels, _mm256_blendv_epi8(low, high, bit1));
}

}  // namespace

bool CanDrawByShuffle() {
  return __builtin_cpu_supports("ssse3") != 0;
}

bool CanDrawByWideShuffle() {
  return __builtin_cpu_supports("avx2") != 0;
}

__attribute__((target("ssse3"))) void DrawBlocksByShuffle(const ReliefWindowPlan& plan, int y,
                                                          int fromBlock, int toBlock,
                                                          const std::uint8_t* light,
                                                          std::uint8_t* frameRow) {
  const int rowBlock = y * kBlocksPerRow;
  for (int b = fromBlock; b < toBlock; ++b) {
    const std::uint8_t* pick = plan.blocks.pick[rowBlock + b].data();
    const Starts& start = plan.blocks.start[rowBlock + b];
    const std::uint8_t* unmoved = light + b * kBlockPixels;
    auto* block = reinterpret_cast<__m128i*>(frameRow + b * kBlockPixels);
    _mm_storeu_si128(block, TakeHalf(pick, start, unmoved, 0, _mm_setzero_si128()));
    _mm_storeu_si128(block + 1, TakeHalf(pick, start, unmoved, 1, _mm_setzero_si128()));
  }
  for (int n = plan.rowMore[y]; n < plan.rowMore[y + 1]; ++n) {
    const int b = plan.moreBlocks[n] - rowBlock;
    if (b >= fromBlock && b < toBlock) {
      const std::uint8_t* pick = plan.more.pick[n].data();
      const Starts& start = plan.more.start[n];
      const std::uint8_t* unmoved = light + b * kBlockPixels;
      auto* block = reinterpret_cast<__m128i*>(frameRow + b * kBlockPixels);
      _mm_storeu_si128(block, TakeHalf(pick, start, unmoved, 0, _mm_loadu_si128(block)));
      _mm_storeu_si128(block + 1, TakeHalf(pick, start, unmoved, 1, _mm_loadu_si128(block + 1)));
    }
  }
}

__attribute__((target("avx2"))) void DrawBlocksByWideShuffle(const ReliefWindowPlan& plan, int y,
                                                             int fromBlock, int toBlock,
                                                             const std::uint8_t* light,
                                                             std::uint8_t* frameRow) {
  const int rowBlock = y * kBlocksPerRow;
  for (int b = fromBlock; b < toBlock; ++b) {
    const __m256i pixels =
        TakeWhole(plan.blocks.pick[rowBlock + b].data(), plan.blocks.start[rowBlock + b],
                  light + b * kBlockPixels, _mm256_setzero_si256());
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(frameRow + b * kBlockPixels), pixels);
  }
  for (int n = plan.rowMore[y]; n < plan.rowMore[y + 1]; ++n) {
    const int b = plan.moreBlocks[n] - rowBlock;
    if (b >= fromBlock && b < toBlock) {
      auto* block = reinterpret_cast<__m256i*>(frameRow + b * kBlockPixels);
      _mm256_storeu_si256(block, TakeWhole(plan.more.pick[n].data(), plan.more.start[n],
                                           light + b * kBlockPixels, _mm256_loadu_si256(block)));
    }
  }
}
