// Writes the effect's frames as an animated GIF through giflib, one frame at a time: the ramp as
// the global colour table, a fixed time a frame (20 ms, the effect's own, unless frames are
// skipped), looping forever.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "effect/lighting_palette.h"

struct GifFileType;

// The rectangle of pixels that differ between two frames.
struct ChangedRectangle {
  int left = 0;
  int top = 0;
  int width = 0;  // 0 when the frames are equal
  int height = 0;
};

// Finds the smallest rectangle outside which `previous` and `next` (`width` x `height` each, no
// gap between rows) are equal.
ChangedRectangle FindChangedRectangle(const std::uint8_t* previous, const std::uint8_t* next,
                                      int width, int height);

inline constexpr int kGifFrameDelayHundredths = 2;  // 20 ms, the effect's frame time

class GifAnimationWriter {
 public:
  // Allocates the one previous-frame buffer the writer keeps, big enough for a 640 x 480 frame.
  GifAnimationWriter();
  GifAnimationWriter(const GifAnimationWriter&) = delete;
  GifAnimationWriter& operator=(const GifAnimationWriter&) = delete;
  // Frees the encoder if Finish was not reached; the stream stays open (its owner closes it).
  ~GifAnimationWriter();

  // Writes the header for `width` x `height` frames (at most 640 x 480), the 256-entry `palette`
  // as the global colour table and the loop-forever extension to `stream`, which stays owned by
  // the caller. Each frame will show for `delayHundredths` of a second. False on failure (see
  // error()).
  bool Begin(std::FILE* stream, const PaletteEntry* palette, int width, int height,
             int delayHundredths);

  // Appends one frame of the size given to Begin. The first frame is stored whole; each later one
  // as the rectangle that changed, drawn over the frame before it, which decodes to the same
  // pixels. False on failure.
  bool AddFrame(const std::uint8_t* frame);

  // Writes the trailer and frees the encoder. False on failure.
  bool Finish();

  // What went wrong in the last failed call, for the user.
  const std::string& error() const { return error_; }

 private:
  bool Fail(const char* what, int gifError);

  GifFileType* gif_ = nullptr;
  std::FILE* stream_ = nullptr;
  std::unique_ptr<std::uint8_t[]> shown_;  // the picture as it stands after the frames so far
  int width_ = 0;
  int height_ = 0;
  int delayHundredths_ = kGifFrameDelayHundredths;
  bool hasShown_ = false;
  std::string error_;
};
