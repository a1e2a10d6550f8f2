// A page of palette indices turned into the RGBA pixels a canvas draws.
#pragma once

#include <cstdint>

#include <ddraw.h>

namespace standin::web {

// A palette entry as the canvas stores it: red, green, blue, alpha 255 in memory order.
std::uint32_t CanvasColour(const PALETTEENTRY& entry);

// Writes `width` x `height` pixels to `rgba` (no gap between rows) from the indices at
// `pixels`, whose rows lie `pitch` bytes apart, each through `colours`.
void ExpandPage(const std::uint8_t* pixels, int pitch, int width, int height,
                const std::uint32_t (&colours)[256], std::uint32_t* rgba);

}  // namespace standin::web
