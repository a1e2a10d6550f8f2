/*
 * Turns each group's slopes into a start and byte picks in two passes, since the picks need the
 * group's lowest lookup first.
 */
#include "effect/relief_permute_plan.h"

#include <algorithm>

void PlanReliefPermutes(const std::int8_t* slopes, ReliefPermutePlan& plan) {
  int far = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    plan.rowFar[y] = static_cast<std::uint16_t>(far);
    bool fits = true;
    for (int column = 0; column < kGroupsPerRow; ++column) {
      const int group = y * kGroupsPerRow + column;
      const std::int8_t* groupSlopes = slopes + group * kGroupPixels;
      // Both begin beyond any i + slope (-128..190), so the first pixel replaces them.
      int lowest = kGroupReach;
      int highest = -kGroupReach;
      for (int i = 0; i < kGroupPixels; ++i) {
        lowest = std::min(lowest, i + groupSlopes[i]);
        highest = std::max(highest, i + groupSlopes[i]);
      }
      plan.start[group] = static_cast<std::int16_t>(lowest);
      fits = fits && highest - lowest < kGroupReach;
      for (int i = 0; i < kGroupPixels; ++i) {
        // Only where the row fits is the pick used.
        plan.pick[group][i] = static_cast<std::uint8_t>(i + groupSlopes[i] - lowest);
      }
      // Lookups from -100 to 113 span 213: the row still fits (under 256), but pick 213 needs the
      // second 128 bytes.
      if (highest - lowest >= kPermuteBytes) {
        plan.farGroups[far++] = static_cast<std::uint16_t>(group);
      }
    }
    plan.rowFits[y] = fits;
  }
  // Closes the last row's range.
  plan.rowFar[kScreenHeight] = static_cast<std::uint16_t>(far);
}
