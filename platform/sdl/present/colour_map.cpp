#include "sdl/present/colour_map.h"

#include <bit>
#include <cstring>

namespace standin::sdl {

bool ColourMap::Update(const ScreenColours& colours, const SDL_PixelFormat* format) {
  if (format->format == format_ && colours.version == version_) {
    return false;
  }
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = colours.entries[i];
    table_[i] = SDL_MapRGB(format, e.peRed, e.peGreen, e.peBlue);
  }
  format_ = format->format;
  version_ = colours.version;
  return true;
}

bool ColourMap::UpdateToXrgb(const ScreenColours& colours) {
  static const SDL_PixelFormat* const xrgb = SDL_AllocFormat(SDL_PIXELFORMAT_XRGB8888);
  return Update(colours, xrgb);
}

// Eight pixels a step, their indices read as one word: the lookups then wait on no byte loads
// of their own, which is what held a pixel-a-step loop to a few cycles a pixel.
void ColourMap::Expand(const std::uint8_t* in, int first, int last, std::uint32_t* out) const {
  const std::uint32_t* const table = table_.data();
  int x = first;
  for (; x + 8 <= last + 1; x += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, in + x, sizeof(eight));
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
      const int byte = std::endian::native == std::endian::little ? k : 7 - k;
      out[x + k] = table[(eight >> (8 * byte)) & 0xFF];
    }
  }
  for (; x <= last; ++x) {
    out[x] = table[in[x]];
  }
}

}  // namespace standin::sdl
