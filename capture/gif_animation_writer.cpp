/*
 * Encodes frames as a GIF that stores only what changes. Begin opens the encoder and writes the
 * header, AddFrame compares each frame with a kept copy of the previous one and writes the
 * differing rectangle, and Finish closes the encoder. They must be called in that order, with
 * AddFrame and Finish only after Begin has succeeded. Encoded bytes reach the caller's stream
 * through a callback, and failures are turned into text by Fail.
 */
#include "capture/gif_animation_writer.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>

#include "effect/effect_state.h"

namespace {

// giflib hands us each encoded block; the count written back tells it whether the write worked.
int WriteGifBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  // UserData is the stream Begin passed to EGifOpen. A short count returned from here is how a
  // full disk becomes a giflib error.
  auto* stream = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), stream));
}

bool RowsEqual(const std::uint8_t* a, const std::uint8_t* b, int width) {
  return std::memcmp(a, b, static_cast<std::size_t>(width)) == 0;
}

}  // namespace

// Trims equal rows from the top and bottom, then narrows the columns over the rows that remain.
ChangedRectangle FindChangedRectangle(const std::uint8_t* previous, const std::uint8_t* next,
                                      int width, int height) {
  int top = 0;
  while (top < height && RowsEqual(previous + top * width, next + top * width, width)) {
    ++top;
  }
  if (top == height) {
    return {};
  }
  int bottom = height - 1;
  // Needs no lower bound: row `top` is known to differ, so the loop stops there at the latest.
  while (RowsEqual(previous + bottom * width, next + bottom * width, width)) {
    --bottom;
  }
  // An empty span to begin with: the first differing row sets both edges, and later rows can only
  // widen it.
  int left = width;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* a = previous + y * width;
    const std::uint8_t* b = next + y * width;
    // Looks only at columns outside the span found so far. If one row differs at columns 5 to 9
    // and the next at 3 to 7, left goes from 5 to 3 and right stays 9.
    for (int x = 0; x < left; ++x) {
      if (a[x] != b[x]) {
        left = x;
        break;
      }
    }
    for (int x = width - 1; x > right; --x) {
      if (a[x] != b[x]) {
        right = x;
        break;
      }
    }
  }
  // Both edges are inclusive, hence the + 1: columns 3 to 9 make a width of 7.
  return {left, top, right - left + 1, bottom - top + 1};
}

GifAnimationWriter::GifAnimationWriter() : shown_(new std::uint8_t[kScreenPixels]) {}

GifAnimationWriter::~GifAnimationWriter() {
  // Still set if Begin got as far as opening the encoder and Finish was not called. A destructor
  // has no way to report an error, so the code is dropped.
  if (gif_ != nullptr) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
  }
}

// Prefers the system's reason when the stream itself failed, since "No space left on device" tells
// the user more than giflib's general write error. Returns false so that callers can return its
// result directly.
bool GifAnimationWriter::Fail(const char* what, int gifError) {
  error_ = what;
  if (stream_ != nullptr && std::ferror(stream_)) {
    error_ += ": ";
    error_ += std::strerror(errno);
  } else if (gifError != 0) {
    const char* text = GifErrorString(gifError);
    error_ += ": ";
    error_ += text != nullptr ? text : "unknown encoder error";
  }
  return false;
}

bool GifAnimationWriter::Begin(std::FILE* stream, const PaletteEntry* palette, int width,
                               int height, int delayHundredths) {
  stream_ = stream;
  hasShown_ = false;
  // Keeps AddFrame's copy within shown_, which is allocated once for a full screen.
  if (width < 1 || height < 1 || width * height > kScreenPixels) {
    return Fail("frames larger than the screen", 0);
  }
  width_ = width;
  height_ = height;
  delayHundredths_ = delayHundredths;
  int gifError = 0;
  // From here on a failure leaves gif_ set, and the destructor frees it.
  gif_ = EGifOpen(stream, WriteGifBytes, &gifError);
  if (gif_ == nullptr) {
    return Fail("cannot start the GIF encoder", gifError);
  }
  EGifSetGifVersion(gif_, true);  // GIF89a: needed for frame delays and the loop extension

  GifColorType colours[kPaletteSize];
  for (int i = 0; i < kPaletteSize; ++i) {
    colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  }
  ColorMapObject* colourMap = GifMakeMapObject(kPaletteSize, colours);
  if (colourMap == nullptr) {
    return Fail("cannot build the GIF colour table", D_GIF_ERR_NOT_ENOUGH_MEM);
  }
  const int screenWritten = EGifPutScreenDesc(gif_, width_, height_, 8, 0, colourMap);
  // giflib keeps its own copy of the table, so ours is freed before the result is looked at, on
  // success and failure alike.
  GifFreeMapObject(colourMap);
  if (screenWritten == GIF_ERROR) {
    return Fail("cannot write the GIF header", gif_->Error);
  }

  // NETSCAPE2.0 application extension: sub-block 1, loop count 0 = forever.
  static const GifByteType kLoopApplication[] = "NETSCAPE2.0";
  static const GifByteType kLoopForever[] = {1, 0, 0};
  // The order is fixed by the format: leader, name block, data block, trailer. The 11 leaves out
  // the name's terminating zero.
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, kLoopApplication) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    return Fail("cannot write the GIF loop extension", gif_->Error);
  }
  return true;
}

bool GifAnimationWriter::AddFrame(const std::uint8_t* frame) {
  ChangedRectangle area{0, 0, width_, height_};
  if (hasShown_) {
    area = FindChangedRectangle(shown_.get(), frame, width_, height_);
    if (area.width == 0) {
      // An image needs at least one pixel to carry the delay, so the top left one is redrawn with
      // its own value.
      area = {0, 0, 1, 1};  // an unchanged frame still takes its time
    }
  }
  // Must follow the comparison, which needs the old picture, and come before the lines are
  // written, which are read from this copy.
  std::memcpy(shown_.get(), frame, static_cast<std::size_t>(width_) * height_);
  hasShown_ = true;

  GraphicsControlBlock timing{};
  timing.DisposalMode = DISPOSE_DO_NOT;  // later frames draw over this one
  timing.UserInputFlag = false;
  timing.DelayTime = delayHundredths_;
  timing.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType timingBytes[4];
  const std::size_t timingLength = EGifGCBToExtension(&timing, timingBytes);
  // A control block applies to the image that follows it, so it is written just before the
  // descriptor.
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(timingLength), timingBytes) ==
      GIF_ERROR) {
    return Fail("cannot write a GIF frame", gif_->Error);
  }
  // No colour table of its own, so the frame uses the global one; false means the rows are not
  // interlaced.
  if (EGifPutImageDesc(gif_, area.left, area.top, area.width, area.height, false, nullptr) ==
      GIF_ERROR) {
    return Fail("cannot write a GIF frame", gif_->Error);
  }
  // giflib masks the pixels of each line in place, so it gets our own copy, never the caller's.
  for (int y = area.top; y < area.top + area.height; ++y) {
    // The rows are still a full frame width apart: at width 640, an area at left 5, top 10 starts
    // at 10 x 640 + 5 = 6405.
    GifPixelType* line = shown_.get() + y * width_ + area.left;
    if (EGifPutLine(gif_, line, area.width) == GIF_ERROR) {
      return Fail("cannot write a GIF frame", gif_->Error);
    }
  }
  return true;
}

bool GifAnimationWriter::Finish() {
  int gifError = 0;
  GifFileType* gif = gif_;
  // Cleared before closing, so the destructor cannot close the encoder a second time, even if this
  // close fails.
  gif_ = nullptr;
  if (EGifCloseFile(gif, &gifError) == GIF_ERROR) {
    return Fail("cannot finish the GIF", gifError);
  }
  return true;
}
