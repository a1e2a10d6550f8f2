#include "sdl/present/colour_map.h"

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

}  // namespace standin::sdl
