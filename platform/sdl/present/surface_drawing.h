// Drawing the page into a 32-bit SDL surface through the page scaler, as the window's own pixels
// and SDL's renderer do, in the screen's colours mapped to the surface's pixel format.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>

#include "sdl/present/colour_map.h"
#include "sdl/present/page_scaler.h"
#include "sdl/present/present_path.h"

namespace standin::sdl {

// Draws `page` (null: black) into `target`, 32 bits a pixel and the size `scaler` was last
// resized to: with the bars, and the whole picture, when `whole`, else what changed. Returns
// the bands of the picture that it drew (none for a null page).
std::span<const PictureRect> DrawPageInto(SDL_Surface* target, PageScaler& scaler,
                                          const std::uint8_t* page, const ColourMap& colours,
                                          bool whole);

}  // namespace standin::sdl
