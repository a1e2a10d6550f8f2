/*
 * Encodes pictures through libpng and turns its errors into a false return with a message.
 * WritePng has NewPngWriter create the two structs, then sets a jump point; a later libpng error
 * runs KeepPngError, which fills the context and jumps back there to free both structs. The
 * context must outlive the png struct, which keeps a pointer to it.
 */
#include "tools/png_errors.h"

#include <csetjmp>
#include <cstdio>

void KeepPngError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngErrorContext*>(png_get_error_ptr(png));
  // The text is copied because it need not outlive the jump; beyond 255 characters it is cut.
  std::snprintf(context->message, sizeof context->message, "%s", message);
  png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

bool NewPngWriter(PngErrorContext& context, png_structp& png, png_infop& info) {
  png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, KeepPngError, IgnorePngWarning);
  info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    // Also reached with png null, which libpng's destroy call accepts.
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(context.message, sizeof context.message, "out of memory");
    return false;
  }
  return true;
}

// Everything between setjmp and the last libpng call lives here, with no object that has a
// destructor, so a longjmp out of libpng skips nothing.
bool WritePng(const PngPicture& picture, png_voidp io, png_rw_ptr write, png_flush_ptr flush,
              PngErrorContext& context) {
  png_structp png = nullptr;
  png_infop info = nullptr;
  if (!NewPngWriter(context, png, info)) {
    return false;
  }
  // Neither png nor info changes between here and a jump, so both still hold defined values for
  // the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (write != nullptr) {
    png_set_write_fn(png, io, write, flush);
  } else {
    png_init_io(png, static_cast<std::FILE*>(io));
  }
  png_set_IHDR(png, info, picture.width, picture.height, 8, picture.colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (picture.palette != nullptr) {
    png_set_PLTE(png, info, picture.palette, PNG_MAX_PALETTE_LENGTH);
  }
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < picture.height; ++y) {
    png_write_row(png, picture.pixels + y * picture.rowBytes);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}
