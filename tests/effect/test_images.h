// Small helpers the effect tests share: deterministic fillings and a fresh effect state.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "effect/effect_state.h"

// A zeroed state on the heap (it is a few megabytes).
inline std::unique_ptr<EffectState> MakeState() {
  return std::make_unique<EffectState>();
}

// Fills `bytes` with values from a fixed seed.
template <typename Buffer>
void FillRandom(Buffer& bytes, std::uint32_t seed, int low = 0, int high = 255) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(low, high);
  for (auto& b : bytes) {
    b = static_cast<std::uint8_t>(value(random));
  }
}
