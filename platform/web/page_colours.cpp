/*
 * Turns palette entries into canvas words beforehand, so that expanding a page costs one table
 * lookup per pixel.
 */
#include "web/page_colours.h"

#include <cstring>

namespace standin::web {

std::uint32_t CanvasColour(const PALETTEENTRY& entry) {
  const std::uint8_t bytes[4] = {entry.peRed, entry.peGreen, entry.peBlue, 0xFF};
  std::uint32_t colour;
  // Copying bytes keeps red first in memory; on a little-endian machine red 1, green 2, blue 3
  // reads 0xFF030201.
  std::memcpy(&colour, bytes, sizeof(colour));
  return colour;
}

void ExpandPage(const std::uint8_t* pixels, int pitch, int width, int height,
                const std::uint32_t (&colours)[256], std::uint32_t* rgba) {
  for (int y = 0; y < height; ++y) {
    // Widened before the multiplication, which is then not done in int.
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      *rgba++ = colours[row[x]];
    }
  }
}

}  // namespace standin::web
