// libpng's errors and warnings for the programs that read or write PNG files. libpng reports an
// error through a callback that must not return: KeepPngError keeps the message in the context
// given to png_create_*_struct and abandons the call with png_longjmp, back to the caller's
// setjmp. Warnings are not shown. WritePng is the one encoding loop the PNG writers share.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>

struct PngErrorContext {
  char message[256];
};

// The error callback: `png`'s error pointer must be a PngErrorContext.
void KeepPngError(png_structp png, png_const_charp message);

// The warning callback: does nothing.
void IgnorePngWarning(png_structp png, png_const_charp message);

// A libpng writer and its info struct, reporting to `context` through the callbacks above; false
// (the context says "out of memory") when either cannot be made, with nothing left to free.
bool NewPngWriter(PngErrorContext& context, png_structp& png, png_infop& info);

// A picture for WritePng: `height` rows of `rowBytes` bytes each from `pixels`, 8 bits a sample,
// in libpng's `colourType`: PNG_COLOR_TYPE_PALETTE with `palette`'s 256 colours, or
// PNG_COLOR_TYPE_RGBA with no palette.
struct PngPicture {
  png_uint_32 width;
  png_uint_32 height;
  int colourType;
  const png_color* palette;
  const std::uint8_t* pixels;
  std::size_t rowBytes;
};

// Encodes `picture` with `io` as libpng's io pointer, written through `write` and `flush`, or
// with both null into `io` as a FILE*. False, with the context's message, when libpng fails.
bool WritePng(const PngPicture& picture, png_voidp io, png_rw_ptr write, png_flush_ptr flush,
              PngErrorContext& context);
