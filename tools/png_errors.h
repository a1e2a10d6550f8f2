// libpng's errors and warnings for the programs that read or write PNG files. libpng reports an
// error through a callback that must not return: KeepPngError keeps the message in the context
// given to png_create_*_struct and abandons the call with png_longjmp, back to the caller's
// setjmp. Warnings are not shown.
#pragma once

#include <png.h>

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
