// Processors without a byte shuffle the effect uses: every block is drawn pixel by pixel.
#include "effect/relief_windows.h"

bool CanDrawByShuffle() {
  return false;
}

bool CanDrawByWideShuffle() {
  return false;
}

void DrawBlocksByShuffle(const ReliefWindowPlan&, int, int, int, const std::uint8_t*,
                         std::uint8_t*) {}

void DrawBlocksByWideShuffle(const ReliefWindowPlan&, int, int, int, const std::uint8_t*,
                             std::uint8_t*) {}
