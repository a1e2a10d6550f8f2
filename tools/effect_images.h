// The pictures the effect is shown with: a relief of the name in raised rounded strokes, ringed
// studs and ripples, and a soft cone of light. Deterministic: the same bytes on every run and
// machine.
#pragma once

#include <cstdint>
#include <vector>

// 640 x 480 heights, row-major.
std::vector<std::uint8_t> MakeReliefImage();

// 400 x 300 light levels, row-major: brightest in the middle, falling evenly to 0 at every edge.
std::vector<std::uint8_t> MakeLightImage();
