#include "effect/lighting_palette.h"

#include <cmath>

void BuildLightingPalette(PaletteEntry* table) {
  // The step is this decimal value, not 2 pi / 1024: it puts index 0 just past a quarter turn,
  // so its cosine is slightly negative and every channel there truncates one below its sum.
  const double step = 6.283185308 / 1024;
  for (int e = 0; e < kPaletteSize; ++e) {
    const int n = kPaletteSize - e;
    const double c = std::cos(n * step);
    const double highlight = 10 * std::pow(c, 60);
    // The linear terms use the cosine rounded to single precision; the highlight does not.
    const double cf = static_cast<float>(c);
    table[e].red = static_cast<std::uint8_t>(static_cast<int>(highlight + 20 + 128 * cf));
    table[e].green = static_cast<std::uint8_t>(static_cast<int>(highlight + 10 + 64 * cf));
    table[e].blue = static_cast<std::uint8_t>(static_cast<int>(highlight + 1 + 12 * cf));
    table[e].flags = 0;
  }
}
