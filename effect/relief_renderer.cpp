#include "effect/relief_renderer.h"

#include <algorithm>

#include "effect/byte_runs.h"
#include "effect/screen_size.h"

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

// Whether every window of the row whose lookups start at `first` lies inside the light field:
// a block's windows start at one of its lookups and read 16 bytes from there.
bool WindowsInside(int first, int lowest, int highest) {
  return first + lowest >= 0 &&
         first + kScreenWidth - 1 + highest + kBlockPixels - 1 < kScreenPixels;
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

void ComputeReliefSlopes(const std::uint8_t* relief, ReliefSlopeMap& slopes) {
  for (int y = 0; y < kScreenHeight; ++y) {
    const int row = y * kScreenWidth;
    int lowest = kMaxSlope;
    int highest = kMinSlope;
    for (int x = 0; x < kScreenWidth; ++x) {
      const int p = row + x;
      const int slope = (p == 0 || p == kScreenPixels - 1) ? 0 : Slope(relief, p);
      slopes.slope[p] = static_cast<std::int8_t>(slope);
      lowest = std::min(lowest, slope);
      highest = std::max(highest, slope);
    }
    slopes.lowest[y] = static_cast<std::int8_t>(lowest);
    slopes.highest[y] = static_cast<std::int8_t>(highest);
  }
  PlanReliefWindows(slopes.slope.data(), slopes.windows);
}

ReliefPath FastestReliefPath() {
  static const ReliefPath fastest =
      CanDrawByShuffle() ? ReliefPath::ByShuffle : ReliefPath::ByPixel;
  return fastest;
}

void RenderReliefFromSlopes(const ReliefSlopeMap& slopes, const std::uint8_t* lightField,
                            const LitSpan* litRows, std::int32_t centreX, std::int32_t centreY,
                            std::uint8_t* frame, ReliefPath path) {
  const bool byShuffle = path == ReliefPath::ByShuffle && FastestReliefPath() == path;
  const int offset = LookupOffset(centreX, centreY);
  const ReliefWindowPlan& plan = slopes.windows;
  // Dark pixels are set in runs, from the end of one row's drawn columns to the start of the
  // next drawn ones, which may lie rows further on.
  std::uint8_t* dark = frame + kScreenWidth;
  for (int y = 1; y < kScreenHeight - 1; ++y) {
    const int row = y * kScreenWidth;
    const int first = row + offset;
    const int lowest = slopes.lowest[y];
    const int highest = slopes.highest[y];
    std::uint8_t* frameRow = frame + row;

    // The columns whose lookups, [first + x + lowest, first + x + highest], can touch a lit
    // byte. The lookups of one row span at most three rows of the light field.
    int from = kScreenWidth;
    int to = 0;
    const int reachFirst = first + lowest;
    const int reachLast = first + kScreenWidth - 1 + highest;
    const int firstRow = std::max(0, reachFirst < 0 ? 0 : reachFirst / kScreenWidth);
    const int lastRow = std::min(kScreenHeight - 1, reachLast < 0 ? -1 : reachLast / kScreenWidth);
    for (int r = firstRow; r <= lastRow; ++r) {
      const LitSpan lit = litRows[r];
      // The columns that reach this row's lit bytes, within the output row.
      const int reachFrom = std::max(0, r * kScreenWidth + lit.from - highest - first);
      const int reachTo = std::min(kScreenWidth, r * kScreenWidth + lit.to - lowest - first);
      if (lit.from < lit.to && reachFrom < reachTo) {
        from = std::min(from, reachFrom);
        to = std::max(to, reachTo);
      }
    }
    if (from >= to) {
      continue;
    }

    const auto slopeAt = [&slopes, row](int x) { return slopes.slope[row + x]; };
    if (byShuffle && WindowsInside(first, lowest, highest)) {
      // Whole blocks: pixels of the lit columns' blocks outside them come out 0 all the same.
      const int fromBlock = from / kBlockPixels;
      const int toBlock = (to + kBlockPixels - 1) / kBlockPixels;
      from = fromBlock * kBlockPixels;
      to = toBlock * kBlockPixels;
      DrawBlocksByShuffle(plan, y, fromBlock, toBlock, lightField + first, frameRow);
      for (int n = plan.rowPixelBlocks[y]; n < plan.rowPixelBlocks[y + 1]; ++n) {
        const int x = (plan.pixelBlocks[n] % kBlocksPerRow) * kBlockPixels;
        if (x >= from && x < to) {
          RenderColumns(lightField, first, x, x + kBlockPixels, slopeAt, frameRow);
        }
      }
    } else {
      RenderColumns(lightField, first, from, to, slopeAt, frameRow);
    }
    ZeroBytes(dark, static_cast<std::size_t>(frameRow + from - dark));
    dark = frameRow + to;
  }
  ZeroBytes(dark, static_cast<std::size_t>(frame + (kScreenHeight - 1) * kScreenWidth - dark));
}
