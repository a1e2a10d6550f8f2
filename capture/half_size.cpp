/*
 * Averages two source rows at a time into one output row, working on palette indices.
 */
#include "capture/half_size.h"

#include "effect/effect_state.h"

void HalveFrame(const std::uint8_t* frame, std::uint8_t* half) {
  for (int y = 0; y < kHalfHeight; ++y) {
    const std::uint8_t* upper = frame + 2 * y * kScreenWidth;
    const std::uint8_t* lower = upper + kScreenWidth;
    std::uint8_t* out = half + y * kHalfWidth;
    for (int x = 0; x < kHalfWidth; ++x) {
      const int sum = upper[2 * x] + upper[2 * x + 1] + lower[2 * x] + lower[2 * x + 1];
      // Adding 2 rounds to nearest: a sum of 10 gives 3, and the largest, 1020, gives 255.
      out[x] = static_cast<std::uint8_t>((sum + 2) / 4);
    }
  }
}
