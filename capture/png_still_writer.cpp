/*
 * Copies the ramp into libpng's colour type, describes the frame as a paletted picture over the
 * caller's pixels, and turns a failed WritePng into one message.
 */
#include "capture/png_still_writer.h"

#include <png.h>

#include <cerrno>
#include <cstring>

#include "tools/png_errors.h"

bool WriteIndexedPng(std::FILE* stream, const std::uint8_t* pixels, int width, int height,
                     const PaletteEntry* palette, std::string& error) {
  png_color colours[PNG_MAX_PALETTE_LENGTH];
  for (int i = 0; i < PNG_MAX_PALETTE_LENGTH; ++i) {
    colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  }
  PngErrorContext context{};
  // Cleared first, so a nonzero errno after a failure was not left by earlier work.
  errno = 0;
  const PngPicture picture{static_cast<png_uint_32>(width),
                           static_cast<png_uint_32>(height),
                           PNG_COLOR_TYPE_PALETTE,
                           colours,
                           pixels,
                           static_cast<std::size_t>(width)};
  if (!WritePng(picture, stream, nullptr, nullptr, context)) {
    // Without both signs of a stream error, the encoder's own message is reported.
    const bool streamFailed = std::ferror(stream) && errno != 0;
    error = streamFailed ? std::strerror(errno) : std::string("PNG encoder: ") + context.message;
    return false;
  }
  return true;
}
