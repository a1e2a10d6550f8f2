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
// a block's windows start no lower than its lowest lookup and read at most kBlockPixels bytes
// past its highest.
bool WindowsInside(int first, int lowest, int highest) {
  return first + lowest >= 0 &&
         first + kScreenWidth - 1 + highest + kBlockPixels - 1 < kScreenPixels;
}

// The same for the row's permutes: each reads kGroupReach bytes from its group's lowest lookup,
// which is at most kGroupPixels - 1 + highest past the group's first pixel.
bool PermutesInside(int first, int lowest, int highest) {
  return first + lowest >= 0 &&
         first + kScreenWidth - 1 + highest + kGroupReach - 1 < kScreenPixels;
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
  PlanReliefPermutes(slopes.slope.data(), slopes.permute);
}

const char* ReliefPathName(ReliefPath path) {
  switch (path) {
    case ReliefPath::ByPixel:
      return "by pixel";
    case ReliefPath::ByShuffle:
      return "by shuffle";
    case ReliefPath::ByWideShuffle:
      return "by wide shuffle";
    case ReliefPath::ByPermute:
      return "by permute";
  }
  return "";
}

ReliefPath FastestReliefPath() {
  // Each path falls back on the ones before it (the permute's steep rows on the wide shuffle),
  // so a path is taken only where the processor has every one before it too.
  static const ReliefPath fastest = [] {
    if (!CanDrawByShuffle()) {
      return ReliefPath::ByPixel;
    }
    if (!CanDrawByWideShuffle()) {
      return ReliefPath::ByShuffle;
    }
    return CanDrawByPermute() ? ReliefPath::ByPermute : ReliefPath::ByWideShuffle;
  }();
  return fastest;
}

namespace {

// The first and last rows of a light field that hold any light; first > last where none does.
struct LitRowRange {
  int first;
  int last;
};

LitRowRange FindLitRows(const LitSpan* litRows) {
  LitRowRange range{0, kScreenHeight - 1};
  while (range.first < kScreenHeight && litRows[range.first].from >= litRows[range.first].to) {
    ++range.first;
  }
  while (range.last >= range.first && litRows[range.last].from >= litRows[range.last].to) {
    --range.last;
  }
  return range;
}

// The columns of output row y whose lookups, [first + x + lowest, first + x + highest], can
// touch a lit byte; empty where none can. The lookups of one row span at most three rows of the
// light field.
inline LitSpan ReachingColumns(const LitSpan* litRows, LitRowRange lit, int first, int lowest,
                               int highest) {
  const int reachFirst = first + lowest;
  const int reachLast = first + kScreenWidth - 1 + highest;
  const int firstRow = std::max(lit.first, reachFirst < 0 ? 0 : reachFirst / kScreenWidth);
  const int lastRow = std::min(lit.last, reachLast < 0 ? -1 : reachLast / kScreenWidth);
  int from = kScreenWidth;
  int to = 0;
  for (int r = firstRow; r <= lastRow; ++r) {
    const LitSpan span = litRows[r];
    // The columns that reach this row's lit bytes, within the output row.
    const int base = r * kScreenWidth - first;
    const int reachFrom = std::max(0, base + span.from - highest);
    const int reachTo = std::min(kScreenWidth, base + span.to - lowest);
    if (span.from < span.to && reachFrom < reachTo) {
      from = std::min(from, reachFrom);
      to = std::max(to, reachTo);
    }
  }
  return {static_cast<std::int16_t>(from), static_cast<std::int16_t>(to)};
}

// Draws rows 1..478 where their lookups can reach light and hands each row's drawn columns to
// `zeroDark(y, drawn)` (an empty span where nothing was drawn), which sets the rest to 0.
template <typename ZeroDark>
void DrawLitColumns(const ReliefSlopeMap& slopes, const std::uint8_t* lightField,
                    const LitSpan* litRows, std::int32_t centreX, std::int32_t centreY,
                    std::uint8_t* frame, ReliefPath path, ZeroDark zeroDark) {
  const ReliefPath drawn = std::min(path, FastestReliefPath());
  const int offset = LookupOffset(centreX, centreY);
  const ReliefWindowPlan& plan = slopes.windows;
  const LitRowRange lit = FindLitRows(litRows);
  for (int y = 1; y < kScreenHeight - 1; ++y) {
    const int row = y * kScreenWidth;
    const int first = row + offset;
    const int lowest = slopes.lowest[y];
    const int highest = slopes.highest[y];
    std::uint8_t* frameRow = frame + row;
    // Most dark rows are told at once: their lookups do not reach the lit rows at all.
    const bool nearLight = first + kScreenWidth - 1 + highest >= lit.first * kScreenWidth &&
                           first + lowest < (lit.last + 1) * kScreenWidth;
    const LitSpan reaching =
        nearLight ? ReachingColumns(litRows, lit, first, lowest, highest) : LitSpan{0, 0};
    int from = reaching.from;
    int to = reaching.to;
    if (from >= to) {
      zeroDark(y, LitSpan{0, 0});
      continue;
    }

    const auto slopeAt = [&slopes, row](int x) { return slopes.slope[row + x]; };
    if (drawn == ReliefPath::ByPermute && slopes.permute.rowFits[y] &&
        PermutesInside(first, lowest, highest)) {
      // Whole groups: pixels of the lit columns' groups outside them come out 0 all the same.
      const int fromGroup = from / kGroupPixels;
      const int toGroup = (to + kGroupPixels - 1) / kGroupPixels;
      from = fromGroup * kGroupPixels;
      to = toGroup * kGroupPixels;
      DrawGroupsByPermute(slopes.permute, y, fromGroup, toGroup, lightField + first, frameRow);
    } else if (drawn != ReliefPath::ByPixel && WindowsInside(first, lowest, highest)) {
      // Whole blocks: pixels of the lit columns' blocks outside them come out 0 all the same.
      const int fromBlock = from / kBlockPixels;
      const int toBlock = (to + kBlockPixels - 1) / kBlockPixels;
      from = fromBlock * kBlockPixels;
      to = toBlock * kBlockPixels;
      if (drawn >= ReliefPath::ByWideShuffle) {
        DrawBlocksByWideShuffle(plan, y, fromBlock, toBlock, lightField + first, frameRow);
      } else {
        DrawBlocksByShuffle(plan, y, fromBlock, toBlock, lightField + first, frameRow);
      }
      for (int n = plan.rowPixelBlocks[y]; n < plan.rowPixelBlocks[y + 1]; ++n) {
        const int x = (plan.pixelBlocks[n] % kBlocksPerRow) * kBlockPixels;
        if (x >= from && x < to) {
          RenderColumns(lightField, first, x, x + kBlockPixels, slopeAt, frameRow);
        }
      }
    } else {
      RenderColumns(lightField, first, from, to, slopeAt, frameRow);
    }
    zeroDark(y, LitSpan{static_cast<std::int16_t>(from), static_cast<std::int16_t>(to)});
  }
}

}  // namespace

void RenderReliefFromSlopes(const ReliefSlopeMap& slopes, const std::uint8_t* lightField,
                            const LitSpan* litRows, std::int32_t centreX, std::int32_t centreY,
                            std::uint8_t* frame, ReliefPath path) {
  // Dark pixels are set in runs, from the end of one row's drawn columns to the start of the
  // next drawn ones, which may lie rows further on.
  std::uint8_t* dark = frame + kScreenWidth;
  DrawLitColumns(slopes, lightField, litRows, centreX, centreY, frame, path,
                 [frame, &dark](int y, LitSpan drawn) {
                   if (drawn.from < drawn.to) {
                     std::uint8_t* frameRow = frame + y * kScreenWidth;
                     ZeroBytes(dark, static_cast<std::size_t>(frameRow + drawn.from - dark));
                     dark = frameRow + drawn.to;
                   }
                 });
  ZeroBytes(dark, static_cast<std::size_t>(frame + (kScreenHeight - 1) * kScreenWidth - dark));
}

void RenderReliefOverLastFrame(const ReliefSlopeMap& slopes, const std::uint8_t* lightField,
                               const LitSpan* litRows, std::int32_t centreX, std::int32_t centreY,
                               std::uint8_t* frame, LitSpan* drawnRows, ReliefPath path) {
  DrawLitColumns(slopes, lightField, litRows, centreX, centreY, frame, path,
                 [frame, drawnRows](int y, LitSpan drawn) {
                   ZeroOutside(frame + y * kScreenWidth, drawnRows[y], drawn);
                   drawnRows[y] = drawn;
                 });
}
