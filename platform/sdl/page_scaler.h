// Turns a 640 x 480 page of palette indices into 32-bit colours on a screen of any size:
// nearest-neighbour, aspect kept, centred, with black bars around it. Only what changed since
// the page drawn before is drawn again. Knows nothing of SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace standin::sdl {

inline constexpr int kPageWidth = 640;
inline constexpr int kPageHeight = 480;
inline constexpr int kPageBytes = kPageWidth * kPageHeight;

// A rect in screen pixels: its top-left corner and size; empty when width or height is 0.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
};

// The smallest rect holding all of `rects`; empty when there are none.
PictureRect Bounds(std::span<const PictureRect> rects);

// Where the page lands on a screen: the largest whole-number scale of the page that fits,
// centred; a screen smaller than the page in either direction gets the page shrunk to fit,
// aspect kept. An empty rect for an empty screen.
PictureRect FitPicture(int screenWidth, int screenHeight);

// A band may hold up to this many screen pixels that were not drawn: a row joins the band above
// it rather than being sent as a rect of its own while that holds. The display server pays for
// each rect as well as for each pixel where each rect is a request of its own; no slack (a rect
// for nearly every changed row) and eight times this (a few rects a frame) both measured no
// cheaper there.
inline constexpr long kBandSlackPixels = 4096;

// Scales pages onto one screen size. Its tables and its copy of the page last drawn are made
// with it and by Resize, so scaling a page allocates nothing.
class PageScaler {
 public:
  // Bands that leave out up to `bandSlackPixels` pixels not drawn (0: only rows changed over
  // the same columns share a band).
  explicit PageScaler(long bandSlackPixels = kBandSlackPixels);

  // Makes the tables for a screen of this size; returns where the picture goes. The next
  // ScalePage draws the whole picture.
  PictureRect Resize(int screenWidth, int screenHeight);
  // The picture's rect on the screen of the last Resize.
  const PictureRect& Picture() const { return picture_; }

  // The next ScalePage draws the whole picture: the screen's pixels or the colours changed.
  void Invalidate() { drawnValid_ = false; }

  // Paints every screen pixel outside the picture black (0). `pitchBytes` is the distance
  // between screen rows; the screen holds Resize's height rows of 32-bit pixels.
  void PaintBars(std::uint32_t* screen, int pitchBytes) const;
  // Draws `page` (640 x 480 indices, rows 640 bytes apart) into the picture rect of `screen`
  // through `colours` (256 screen colours): the parts that differ from the page drawn before,
  // or all of it after Resize or Invalidate. Touches nothing outside the picture rect. Returns
  // the screen rects it drew, top to bottom and not overlapping, at most one a page row: bands
  // of rows, each as wide as what changed in them (none when nothing changed). They stay valid
  // until the next ScalePage or Resize.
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
  // Adds picture rows top..bottom-1, columns left..right-1, to the bands: the last band grows to
  // take it in when it ends at `top` and would still hold few pixels not drawn, else a new band
  // starts.
  void AddToBands(int left, int right, int top, int bottom);

  long bandSlack_;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  PictureRect picture_;
  int wholeScale_ = 0;                     // screen pixels per page pixel when whole, else 0
  std::vector<std::uint16_t> column_;      // page column of each picture column
  std::vector<int> firstPictureRow_;       // first picture row of each page row, and past the end
  std::unique_ptr<std::uint8_t[]> drawn_;  // the page as last drawn
  bool drawnValid_ = false;
  std::vector<PictureRect> bands_;  // what the last ScalePage drew; room for one a page row
  long lastBandDrawn_ = 0;          // pixels drawn inside the last band
};

}  // namespace standin::sdl
