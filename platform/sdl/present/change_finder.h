// What changed from one page to the next: the page last seen, the span of each row that differs
// from it, and those spans gathered into a few bands of rows, so that a way of showing pages
// draws and sends only what changed. Knows nothing of SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sdl/present/picture_layout.h"

namespace standin::sdl {

// The columns first..last (inclusive) of page row `row` that changed.
struct ChangedSpan {
  int row = 0;
  int first = 0;
  int last = 0;
};

// Keeps a copy of the page last seen; made with its memory, so finding changes allocates
// nothing.
class ChangeFinder {
 public:
  ChangeFinder();

  // The next page is taken as wholly changed: what was drawn from the last one is gone.
  void Invalidate() { seenValid_ = false; }

  // The spans where `page` (kPageWidth x kPageHeight indices, rows kPageWidth bytes apart)
  // differs from the page seen before, top to bottom, at most one a row; every row whole after
  // Invalidate. `page` is then the page seen. Valid until the next Find.
  std::span<const ChangedSpan> Find(const std::uint8_t* page);

 private:
  std::unique_ptr<std::uint8_t[]> seen_;
  bool seenValid_ = false;
  std::vector<ChangedSpan> spans_;  // room for one a page row
};

// A band may hold up to this many screen pixels that were not drawn: a row joins the band above
// it rather than being sent as a rect of its own while that holds, since the display server pays
// for each rect as well as for each pixel where each rect is a request of its own (the window's
// own pixels, SDL's renderer: page_scaler.h).
inline constexpr long kBandSlackPixels = 4096;
// The same for the clip of a picture the X server scales through RENDER (x11_server_scaled.cpp),
// twice as much: there the server pays for each rect of the clip about as much as for a few
// thousand screen pixels, all the rects in one request.
inline constexpr long kScaledClipSlackPixels = 8192;

// Rects drawn row by row, top to bottom, gathered into bands: a rect joins the band that ends
// where it starts while the band then holds at most the slack in pixels not drawn; else it
// starts a band of its own. Room for one a page row is made with it.
class Bands {
 public:
  // Bands that leave out up to `slackPixels` pixels not drawn (0: only rects over the same
  // columns share a band).
  explicit Bands(long slackPixels);

  void Clear() { bands_.clear(); }
  // Adds rows top..bottom-1, columns left..right-1, below every rect added before.
  void Add(int left, int right, int top, int bottom);
  // The bands so far, top to bottom and not overlapping, for the caller to move or read.
  std::span<PictureRect> Rects() { return bands_; }

 private:
  long slack_;
  std::vector<PictureRect> bands_;
  long lastBandDrawn_ = 0;  // pixels drawn inside the last band
};

}  // namespace standin::sdl
