#include "effect/relief_renderer.h"

#include <algorithm>

#include "effect/effect_state.h"

namespace {

// Half the left-to-right height difference, floored: -128..127.
inline int Slope(const std::uint8_t* relief, int p) {
  return (relief[p - 1] - relief[p + 1]) >> 1;
}

}  // namespace

void RenderRelief(const std::uint8_t* relief, const std::uint8_t* lightField, std::int32_t centreX,
                  std::int32_t centreY, std::uint8_t* frame) {
  // The light field is read one row up and one column right of each pixel, moved by the
  // lookup centre's offset from the middle of the screen and then sideways by the slope:
  // L = p + offset + slope.
  const int offset = (240 - centreY - 1) * kScreenWidth + (320 - centreX + 1);
  constexpr int kMinSlope = -128;
  constexpr int kMaxSlope = 127;

  for (int y = 1; y < kScreenHeight - 1; ++y) {
    const int row = y * kScreenWidth;
    const int first = row + offset;  // L at x = 0 before the slope
    const bool rowInside =
        first + kMinSlope >= 0 && first + kScreenWidth - 1 + kMaxSlope < kScreenPixels;
    if (rowInside) {
      const std::uint8_t* light = lightField + first;
      for (int x = 0; x < kScreenWidth; ++x) {
        frame[row + x] = light[x + Slope(relief, row + x)];
      }
    } else {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int l = first + x + Slope(relief, row + x);
        frame[row + x] = (l >= 0 && l < kScreenPixels) ? lightField[l] : 0;
      }
    }
  }
}
