// Processors without the byte permute the effect uses: its rows are drawn by shuffle, or pixel
// by pixel.
#include "effect/relief_permute_plan.h"

bool CanDrawByPermute() {
  return false;
}

void DrawGroupsByPermute(const ReliefPermutePlan&, int, int, int, const std::uint8_t*,
                         std::uint8_t*) {}
