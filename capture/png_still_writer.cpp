#include "capture/png_still_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "tools/png_errors.h"

namespace {

// Everything between setjmp and the last libpng call lives here, with no object that has a
// destructor, so a longjmp out of libpng skips nothing.
bool WritePngOrJump(std::FILE* stream, const std::uint8_t* pixels, int width, int height,
                    const png_color* colours, PngErrorContext& context) {
  png_structp png = nullptr;
  png_infop info = nullptr;
  if (!NewPngWriter(context, png, info)) {
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, stream);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, PNG_MAX_PALETTE_LENGTH);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteIndexedPng(std::FILE* stream, const std::uint8_t* pixels, int width, int height,
                     const PaletteEntry* palette, std::string& error) {
  png_color colours[PNG_MAX_PALETTE_LENGTH];
  for (int i = 0; i < PNG_MAX_PALETTE_LENGTH; ++i) {
    colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  }
  PngErrorContext context{};
  errno = 0;
  if (!WritePngOrJump(stream, pixels, width, height, colours, context)) {
    const bool streamFailed = std::ferror(stream) && errno != 0;
    error = streamFailed ? std::strerror(errno) : std::string("PNG encoder: ") + context.message;
    return false;
  }
  return true;
}
