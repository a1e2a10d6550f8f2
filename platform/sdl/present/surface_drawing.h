// Drawing the page into a 32-bit SDL surface through the page scaler, as the ways that draw the
// picture themselves do, with the screen's colours mapped to the surface's pixel format.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>

#include "sdl/present/page_scaler.h"
#include "sdl/present/present_path.h"

namespace standin::sdl {

// The screen's colours as pixels of one format, mapped again only when the colours or the
// format change.
class ColourMap {
 public:
  // Brings the table up to `colours` in `format`; true if it was mapped again, so that what
  // was drawn in the old table must be drawn again.
  bool Update(const ScreenColours& colours, const SDL_PixelFormat* format);
  // The same in 32-bit XRGB, as the X server's and the compositor's pictures take them.
  bool UpdateToXrgb(const ScreenColours& colours);
  // The 256 pixels, in the format of the last Update.
  const std::uint32_t* Table() const { return table_.data(); }
  // Page pixels in[first..last] as those pixels, into out[first..last].
  void Expand(const std::uint8_t* in, int first, int last, std::uint32_t* out) const {
    for (int x = first; x <= last; ++x) {
      out[x] = table_[in[x]];
    }
  }

 private:
  std::array<std::uint32_t, 256> table_{};
  std::uint32_t format_ = SDL_PIXELFORMAT_UNKNOWN;
  std::uint32_t version_ = 0;
};

// Draws `page` (null: black) into `target`, 32 bits a pixel and the size `scaler` was last
// resized to: with the bars, and the whole picture, when `whole`, else what changed. Returns
// the bands of the picture that it drew (none for a null page).
std::span<const PictureRect> DrawPageInto(SDL_Surface* target, PageScaler& scaler,
                                          const std::uint8_t* page, const ColourMap& colours,
                                          bool whole);

}  // namespace standin::sdl
