/*
 * Draws a frame into a 32-bit surface, with the scaler doing the work on bars and page; a null
 * page without `whole` leaves the surface untouched.
 */
#include "sdl/present/surface_drawing.h"

#include <cstring>

namespace standin::sdl {

std::span<const PictureRect> DrawPageInto(SDL_Surface* target, PageScaler& scaler,
                                          const std::uint8_t* page, const ColourMap& colours,
                                          bool whole) {
  auto* pixels = static_cast<std::uint32_t*>(target->pixels);
  if (whole) {
    scaler.PaintBars(pixels, target->pitch);
    // The scaler must forget the last page, or it would redraw only differences over a surface
    // being drawn afresh.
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
