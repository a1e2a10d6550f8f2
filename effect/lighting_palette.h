// The one palette the program shows: a lighting ramp from dark brown (0) to warm orange (255)
// with a specular boost near the top.
#pragma once

#include <cstdint>

inline constexpr int kPaletteSize = 256;

// Red, green, blue, flags: the byte layout of the platform's PALETTEENTRY.
struct PaletteEntry {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  std::uint8_t flags;  // always 0
};
static_assert(sizeof(PaletteEntry) == 4);

// Fills all 256 entries of `table` with the ramp.
void BuildLightingPalette(PaletteEntry* table);
