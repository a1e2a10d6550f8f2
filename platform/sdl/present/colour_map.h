// The screen's 256 colours as 32-bit pixels, for every way that draws the picture itself: in an
// SDL surface's format or in the XRGB the X server's and the compositor's pictures take.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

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
  void Expand(const std::uint8_t* in, int first, int last, std::uint32_t* out) const;

 private:
  std::array<std::uint32_t, 256> table_{};
  std::uint32_t format_ = SDL_PIXELFORMAT_UNKNOWN;
  std::uint32_t version_ = 0;
};

}  // namespace standin::sdl
