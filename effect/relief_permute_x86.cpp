// Groups drawn by byte permute on x86-64 processors that have one (AVX-512 VBMI, asked for at
// run time, so the program runs on any x86-64).
#include <immintrin.h>

#include "effect/relief_permute_plan.h"

bool CanDrawByPermute() {
  return __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512bw") != 0;
}

__attribute__((target("avx512vbmi,avx512bw"))) void DrawGroupsByPermute(
    const ReliefPermutePlan& plan, int y, int fromGroup, int toGroup, const std::uint8_t* light,
    std::uint8_t* frameRow) {
  const int rowGroup = y * kGroupsPerRow;
  // The permute takes each pixel's byte from the first 128 bytes by the pick's low seven bits.
  for (int g = fromGroup; g < toGroup; ++g) {
    const std::uint8_t* from = light + g * kGroupPixels + plan.start[rowGroup + g];
    const __m512i pick = _mm512_load_si512(plan.pick[rowGroup + g].data());
    const __m512i pixels =
        _mm512_permutex2var_epi8(_mm512_loadu_si512(from), pick, _mm512_loadu_si512(from + 64));
    _mm512_storeu_si512(frameRow + g * kGroupPixels, pixels);
  }
  // Pixels whose pick has the top bit take their byte from the next 128 bytes instead.
  for (int n = plan.rowFar[y]; n < plan.rowFar[y + 1]; ++n) {
    const int g = plan.farGroups[n] - rowGroup;
    if (g >= fromGroup && g < toGroup) {
      const std::uint8_t* from =
          light + g * kGroupPixels + plan.start[rowGroup + g] + kPermuteBytes;
      const __m512i pick = _mm512_load_si512(plan.pick[rowGroup + g].data());
      const __m512i pixels =
          _mm512_permutex2var_epi8(_mm512_loadu_si512(from), pick, _mm512_loadu_si512(from + 64));
      _mm512_mask_storeu_epi8(frameRow + g * kGroupPixels, _mm512_movepi8_mask(pick), pixels);
    }
  }
}
