/*
 * Draws a page into a surface through a table of ready pixels. The table must be up to date before
 * DrawPageInto reads it, and a true result from ColourMap::Update calls for the scaler's
 * Invalidate, as the scaler compares palette indices and cannot see a colour change.
 */
#include "sdl/present/surface_drawing.h"

#include <cstring>

namespace standin::sdl {

bool ColourMap::Update(const ScreenColours& colours, const SDL_PixelFormat* format) {
  // A new map's format is unknown, so the first Update with a real format fills the table even at
  // version 0.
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

std::span<const PictureRect> DrawPageInto(SDL_Surface* target, PageScaler& scaler,
                                          const std::uint8_t* page, const ColourMap& colours,
                                          bool whole) {
  auto* pixels = static_cast<std::uint32_t*>(target->pixels);
  if (whole) {
    scaler.PaintBars(pixels, target->pitch);
    // Outlasts a null page: the next page is then drawn in full over the black.
    scaler.Invalidate();
    if (page == nullptr) {
      // No page: the picture is black too.
      for (int y = 0; y < target->h; ++y) {
        std::memset(static_cast<std::uint8_t*>(target->pixels) + y * target->pitch, 0,
                    static_cast<std::size_t>(target->w) * 4);
      }
    }
  }
  if (page == nullptr) {
    return {};
  }
  return scaler.ScalePage(page, colours.Table(), pixels, target->pitch);
}

}  // namespace standin::sdl
