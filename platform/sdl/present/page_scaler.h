// Turns a page of palette indices into 32-bit colours on a screen of any size:
// nearest-neighbour, aspect kept, centred (picture_layout.h), with black bars around it. Only
// what changed since the page drawn before (change_finder.h) is drawn again. Knows nothing of
// SDL.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sdl/present/change_finder.h"
#include "sdl/present/picture_layout.h"

namespace standin::sdl {

// Scales pages onto one screen size. Its tables and its copy of the page last drawn are made
// with it and by Resize, so scaling a page allocates nothing.
class PageScaler {
 public:
  // Bands that leave out up to `bandSlackPixels` screen pixels not drawn (0: only rows changed
  // over the same columns share a band).
  explicit PageScaler(long bandSlackPixels = kBandSlackPixels);

  // Makes the tables for a screen of this size; returns where the picture goes. The next
  // ScalePage draws the whole picture.
  PictureRect Resize(int screenWidth, int screenHeight);
  // The picture's rect on the screen of the last Resize.
  const PictureRect& Picture() const { return picture_; }

  // The next ScalePage draws the whole picture: the screen's pixels or the colours changed.
  void Invalidate() { changes_.Invalidate(); }

  // Paints every screen pixel outside the picture black (0). `pitchBytes` is the distance
  // between screen rows; the screen holds Resize's height rows of 32-bit pixels.
  void PaintBars(std::uint32_t* screen, int pitchBytes) const;
  // Draws `page` (kPageWidth x kPageHeight indices, rows kPageWidth bytes apart) into the
  // picture rect of `screen` through `colours` (256 screen colours): the parts that differ from
  // the page drawn before, or all of it after Resize or Invalidate. Touches nothing outside the
  // picture rect. Returns the screen rects it drew, top to bottom and not overlapping, at most
  // one a page row: bands of rows, each as wide as what changed in them (none when nothing
  // changed). They stay valid until the next ScalePage or Resize.
  std::span<const PictureRect> ScalePage(const std::uint8_t* page, const std::uint32_t* colours,
                                         std::uint32_t* screen, int pitchBytes);

 private:
  // Draws page row `pageRow`, columns firstColumn..lastColumn, into every screen row it covers
  // and adds what it drew to the bands. Nothing for a row or span that shrinking the page left
  // out.
  void DrawRowSpan(const std::uint8_t* page, int pageRow, int firstColumn, int lastColumn,
                   const std::uint32_t* colours, std::uint32_t* screen, int pitchBytes);
  // Copies picture columns left..right-1 of picture row `top` (at `out`) to rows top+1..bottom-1.
  void CopyDown(const std::uint32_t* out, int left, int right, int top, int bottom,
                std::uint32_t* screen, int pitchBytes) const;

  int screenWidth_ = 0;
  int screenHeight_ = 0;
  PictureRect picture_;
  int wholeScale_ = 0;                 // screen pixels per page pixel when whole, else 0
  std::vector<std::uint16_t> column_;  // page column of each picture column
  std::vector<int> firstPictureRow_;   // first picture row of each page row, and past the end
  ChangeFinder changes_;               // the page as last drawn
  Bands bands_;                        // what the last ScalePage drew, in picture pixels
};

}  // namespace standin::sdl
