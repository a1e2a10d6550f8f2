#include "effect/relief_renderer.h"

#include <algorithm>
#include <cstring>

#include "effect/effect_state.h"

namespace {

constexpr int kMinSlope = -128;
constexpr int kMaxSlope = 127;

// Half the left-to-right height difference, floored: -128..127.
inline int Slope(const std::uint8_t* relief, int p) {
  return (relief[p - 1] - relief[p + 1]) >> 1;
}

// The light field is read one row up and one column right of each pixel, moved by the lookup
// centre's offset from the middle of the screen and then sideways by the slope:
// L = p + LookupOffset + slope.
int LookupOffset(std::int32_t centreX, std::int32_t centreY) {
  return (240 - centreY - 1) * kScreenWidth + (320 - centreX + 1);
}

// Whether every lookup of the columns [from, to) of the row whose lookups start at `first`
// stays inside the light field, whatever the slopes.
bool LookupsInside(int first, int from, int to) {
  return first + from + kMinSlope >= 0 && first + to - 1 + kMaxSlope < kScreenPixels;
}

// One row's columns [from, to): frame[x] = light[first + x + slope(x)], 0 outside the field.
template <typename SlopeAt>
void RenderColumns(const std::uint8_t* lightField, int first, int from, int to, SlopeAt slopeAt,
                   std::uint8_t* frameRow) {
  if (LookupsInside(first, from, to)) {
    const std::uint8_t* light = lightField + first;
    for (int x = from; x < to; ++x) {
      frameRow[x] = light[x + slopeAt(x)];
    }
    return;
  }
  for (int x = from; x < to; ++x) {
    const int l = first + x + slopeAt(x);
    frameRow[x] = (l >= 0 && l < kScreenPixels) ? lightField[l] : 0;
  }
}

}  // namespace

void RenderRelief(const std::uint8_t* relief, const std::uint8_t* lightField, std::int32_t centreX,
                  std::int32_t centreY, std::uint8_t* frame) {
  const int offset = LookupOffset(centreX, centreY);
  for (int y = 1; y < kScreenHeight - 1; ++y) {
    const int row = y * kScreenWidth;
    RenderColumns(
        lightField, row + offset, 0, kScreenWidth,
        [relief, row](int x) { return Slope(relief, row + x); }, frame + row);
  }
}

void ComputeReliefSlopes(const std::uint8_t* relief, std::int8_t* slopes) {
  slopes[0] = 0;
  for (int p = 1; p < kScreenPixels - 1; ++p) {
    slopes[p] = static_cast<std::int8_t>(Slope(relief, p));
  }
  slopes[kScreenPixels - 1] = 0;
}

void RenderReliefFromSlopes(const std::int8_t* slopes, const std::uint8_t* lightField, LitArea lit,
                            std::int32_t centreX, std::int32_t centreY, std::uint8_t* frame) {
  const int offset = LookupOffset(centreX, centreY);
  const bool anyLight = lit.left < lit.right && lit.top < lit.bottom;
  for (int y = 1; y < kScreenHeight - 1; ++y) {
    const int row = y * kScreenWidth;
    const int first = row + offset;
    std::uint8_t* frameRow = frame + row;

    // The columns whose lookups, [first + x - 128, first + x + 127], can touch a lit byte. The
    // lookups of one row span at most three rows of the light field.
    int from = kScreenWidth;
    int to = 0;
    if (anyLight) {
      const int lowest = first + kMinSlope;
      const int highest = first + kScreenWidth - 1 + kMaxSlope;
      const int firstRow = std::max(lit.top, lowest < 0 ? 0 : lowest / kScreenWidth);
      const int lastRow = std::min(lit.bottom - 1, highest / kScreenWidth);
      for (int r = firstRow; r <= lastRow; ++r) {
        const int litStart = r * kScreenWidth + lit.left;
        const int litEnd = r * kScreenWidth + lit.right;  // one past
        from = std::min(from, litStart - kMaxSlope - first);
        to = std::max(to, litEnd - kMinSlope - first);
      }
      from = std::max(from, 0);
      to = std::min(to, kScreenWidth);
    }
    if (from >= to) {
      std::memset(frameRow, 0, kScreenWidth);
      continue;
    }
    std::memset(frameRow, 0, static_cast<std::size_t>(from));
    RenderColumns(
        lightField, first, from, to, [slopes, row](int x) { return slopes[row + x]; }, frameRow);
    std::memset(frameRow + to, 0, static_cast<std::size_t>(kScreenWidth - to));
  }
}
