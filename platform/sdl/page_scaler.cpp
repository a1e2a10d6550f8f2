// Nearest-neighbour scaling of a page onto the screen: each changed span of a page row is looked
// up once a pixel and written straight into every screen row it covers.
#include "sdl/page_scaler.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace standin::sdl {

namespace {

// The pitch counts bytes, so the step is taken on a byte pointer; widening y first keeps the
// product out of int.
std::uint32_t* RowAt(std::uint32_t* screen, int pitchBytes, int y) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(screen) +
                                          static_cast<std::ptrdiff_t>(y) * pitchBytes);
}

// The first and last columns where rows `a` and `b` (640 bytes each) differ; false if none.
#if defined(__SSE2__)
// Sixteen bytes a step from either end; the mask of a step says which bytes in it differ.
bool DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
  constexpr int kStep = 16;
  const auto differing = [a, b](int at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
    // Equal bytes give 1 bits, so the xor leaves a 1 for each byte that differs: 0xFFFB becomes
    // 0x0004, meaning byte 2.
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFFu;
  };
  int left = 0;
  unsigned mask = 0;
  // 640 is a multiple of 16, so left lands exactly on kPageWidth and no load reads past the row.
  while (left < kPageWidth && (mask = differing(left)) == 0) {
    left += kStep;
  }
  if (left == kPageWidth) {
    return false;
  }
  // The loop ended on a nonzero mask, which __builtin_ctz needs: its result is undefined for 0.
  first = left + __builtin_ctz(mask);
  int right = kPageWidth - kStep;
  // No bounds test is needed: a difference exists, so this stops at the latest on the step where
  // left stopped.
  while ((mask = differing(right)) == 0) {
    right -= kStep;
  }
  // The highest set bit of the mask is 31 - clz. With right 624 and mask 0x0004, clz is 29 and
  // last is 626.
  last = right + 31 - __builtin_clz(mask);
  return true;
}
#else
// Copies the bytes out because a row address need not be aligned for a 64-bit read.
std::uint64_t Word(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof(word));
  return word;
}

bool DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
  constexpr int kWord = 8;
  int left = 0;
  while (left < kPageWidth && Word(a + left) == Word(b + left)) {
    left += kWord;
  }
  if (left == kPageWidth) {
    return false;
  }
  // The word at left is known to differ, so this ends within its eight bytes.
  while (a[left] == b[left]) {
    ++left;
  }
  int right = kPageWidth - kWord;
  while (Word(a + right) == Word(b + right)) {
    right -= kWord;
  }
  // Starts from the last byte of the differing word and walks back inside it.
  right += kWord - 1;
  while (a[right] == b[right]) {
    --right;
  }
  first = left;
  last = right;
  return true;
}
#endif

// Page pixels in[first..last] at a whole-number scale of S, into the S screen rows `rows` (each
// pointing at the picture's left edge): one lookup a page pixel, S copies in each row.
template <int S>
void DrawWholeScale(const std::uint8_t* in, int first, int last, const std::uint32_t* colours,
                    std::uint32_t* const* rows) {
  for (int x = first; x <= last; ++x) {
    const std::uint32_t colour = colours[in[x]];
    std::uint32_t block[S];
    for (int i = 0; i < S; ++i) {
      block[i] = colour;
    }
    for (int r = 0; r < S; ++r) {
      std::memcpy(rows[r] + x * S, block, sizeof(block));
    }
  }
}

#if defined(__SSE2__)
// _mm_stream_si128 faults on an address that is not a multiple of 16.
bool Aligned(const std::uint32_t* p) {
  return (reinterpret_cast<std::uintptr_t>(p) & 15) == 0;
}

// Scale 2 and 4 with stores that go straight to memory rather than through this core's cache:
// the display server, on another core, reads these pixels next, and this way measured cheaper.
// False, drawing nothing, when the rows are not 16-byte aligned.
bool StreamWholeScale(int scale, const std::uint8_t* in, int first, int last,
                      const std::uint32_t* colours, std::uint32_t* const* rows) {
  // Checking the left edges is enough. At scale 4 a page pixel is 16 bytes wide, so every block
  // stays aligned; at scale 2 it is 8, so only even columns are.
  for (int r = 0; r < scale; ++r) {
    if (!Aligned(rows[r])) {
      return false;
    }
  }
  if (scale == 4) {
    for (int x = first; x <= last; ++x) {
      const __m128i block = _mm_set1_epi32(static_cast<int>(colours[in[x]]));
      for (int r = 0; r < 4; ++r) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(rows[r] + 4 * x), block);
      }
    }
    return true;
  }
  int x = first;
  // Column 3 would start at byte 24, so it is drawn alone with plain stores and the pairs begin at
  // column 4, byte 32.
  if ((x & 1) != 0) {
    DrawWholeScale<2>(in, x, x, colours, rows);
    ++x;
  }
  for (; x + 1 <= last; x += 2) {
    const int a = static_cast<int>(colours[in[x]]);
    const int b = static_cast<int>(colours[in[x + 1]]);
    // The arguments run from the highest lane down, so memory receives a, a, b, b.
    const __m128i pair = _mm_set_epi32(b, b, a, a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(rows[0] + 2 * x), pair);
    _mm_stream_si128(reinterpret_cast<__m128i*>(rows[1] + 2 * x), pair);
  }
  // One column is left over when the pairs do not come out even. If the odd first column was also
  // the last, x is already past it and nothing is drawn twice.
  if (x == last) {
    DrawWholeScale<2>(in, x, x, colours, rows);
  }
  return true;
}
#endif

}  // namespace

// Starts from the first rect rather than an empty one, which would pull the origin in. Rects {10,
// 20, 5, 5} and {30, 0, 10, 10} give {10, 0, 30, 25}.
PictureRect Bounds(std::span<const PictureRect> rects) {
  PictureRect bounds;
  if (rects.empty()) {
    return bounds;
  }
  int left = rects[0].x;
  int top = rects[0].y;
  int right = left + rects[0].width;
  int bottom = top + rects[0].height;
  for (const PictureRect& r : rects.subspan(1)) {
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  bounds.x = left;
  bounds.y = top;
  bounds.width = right - left;
  bounds.height = bottom - top;
  return bounds;
}

PictureRect FitPicture(int screenWidth, int screenHeight) {
  PictureRect rect;
  if (screenWidth <= 0 || screenHeight <= 0) {
    return rect;
  }
  // The tighter direction decides: 1920 x 1080 allows 3 across but 2 down, so the picture is 1280
  // x 960 at (320, 60).
  const int wholeScale = std::min(screenWidth / kPageWidth, screenHeight / kPageHeight);
  if (wholeScale >= 1) {
    rect.width = kPageWidth * wholeScale;
    rect.height = kPageHeight * wholeScale;
  } else if (static_cast<long>(screenWidth) * kPageHeight <=
             static_cast<long>(screenHeight) * kPageWidth) {
    // Narrower than 4:3: the width decides.
    rect.width = screenWidth;
    // The division can round to 0 on a very narrow screen; at least one row keeps the picture from
    // being empty.
    rect.height = std::max(1, screenWidth * kPageHeight / kPageWidth);
  } else {
    // The height decides: 800 x 400 gives a picture 533 wide, with x at 133.
    rect.height = screenHeight;
    rect.width = std::max(1, screenHeight * kPageWidth / kPageHeight);
  }
  rect.x = (screenWidth - rect.width) / 2;
  rect.y = (screenHeight - rect.height) / 2;
  return rect;
}

// There is at most one band a page row, so the reserved room means bands_ never reallocates while
// a page is drawn.
PageScaler::PageScaler(long bandSlackPixels)
    : bandSlack_(bandSlackPixels), drawn_(new std::uint8_t[kPageBytes]()) {
  bands_.reserve(kPageHeight);
}

PictureRect PageScaler::Resize(int screenWidth, int screenHeight) {
  screenWidth_ = std::max(0, screenWidth);
  screenHeight_ = std::max(0, screenHeight);
  picture_ = FitPicture(screenWidth_, screenHeight_);
  // A shrunk picture is narrower than 640, so its remainder is not 0 and the scale becomes 0. An
  // empty picture gives 0 too.
  wholeScale_ = picture_.width % kPageWidth == 0 ? picture_.width / kPageWidth : 0;
  column_.resize(static_cast<std::size_t>(picture_.width));
  for (int x = 0; x < picture_.width; ++x) {
    column_[x] = static_cast<std::uint16_t>(x * kPageWidth / picture_.width);
  }
  // Picture row y shows page row y * 480 / height; page row r covers picture rows
  // firstPictureRow_[r] up to firstPictureRow_[r + 1] (none when shrunk past it).
  firstPictureRow_.assign(kPageHeight + 1, picture_.height);
  // Going upwards, the last write for a page row is its topmost picture row.
  for (int y = picture_.height - 1; y >= 0; --y) {
    firstPictureRow_[y * kPageHeight / picture_.height] = y;
  }
  // Page rows that shrinking skipped still hold the picture height; they take the next row's start
  // and so cover nothing. At height 240, page rows 1 and 2 both start at picture row 1, leaving
  // row 1 empty.
  for (int r = kPageHeight - 1; r >= 0; --r) {
    firstPictureRow_[r] = std::min(firstPictureRow_[r], firstPictureRow_[r + 1]);
  }
  bands_.clear();
  // The copy of the page no longer matches what is on the screen, so the next page must not be
  // compared with it.
  drawnValid_ = false;
  return picture_;
}

void PageScaler::PaintBars(std::uint32_t* screen, int pitchBytes) const {
  const PictureRect& p = picture_;
  for (int y = 0; y < screenHeight_; ++y) {
    std::uint32_t* row = RowAt(screen, pitchBytes, y);
    if (y < p.y || y >= p.y + p.height) {
      std::fill(row, row + screenWidth_, 0u);
    } else {
      std::fill(row, row + p.x, 0u);
      std::fill(row + p.x + p.width, row + screenWidth_, 0u);
    }
  }
}

// Coordinates are relative to the picture, with right and bottom exclusive. Rows must come top to
// bottom, since only the last band is considered for joining.
void PageScaler::AddToBands(int left, int right, int top, int bottom) {
  const long area = static_cast<long>(right - left) * (bottom - top);
  if (!bands_.empty()) {
    PictureRect& band = bands_.back();
    if (band.y + band.height == top) {
      const int joinedLeft = std::min(band.x, left);
      const int joinedRight = std::max(band.x + band.width, right);
      const long joinedArea = static_cast<long>(joinedRight - joinedLeft) * (bottom - band.y);
      // The slack is for the whole band, not for each join. A row over 0..100 joined by one over
      // 50..200 makes 400 pixels, of which 250 were drawn, leaving 150 to count against it.
      if (joinedArea - (lastBandDrawn_ + area) <= bandSlack_) {
        band.x = joinedLeft;
        band.width = joinedRight - joinedLeft;
        band.height = bottom - band.y;
        lastBandDrawn_ += area;
        return;
      }
    }
  }
  bands_.push_back(PictureRect{left, top, right - left, bottom - top});
  lastBandDrawn_ = area;
}

// Row `top` must already be drawn at `out`, as the pixels are read back from the screen. A span
// one row high copies nothing.
void PageScaler::CopyDown(const std::uint32_t* out, int left, int right, int top, int bottom,
                          std::uint32_t* screen, int pitchBytes) const {
  const std::size_t spanBytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
  for (int y = top + 1; y < bottom; ++y) {
    std::memcpy(RowAt(screen, pitchBytes, picture_.y + y) + picture_.x + left, out + left,
                spanBytes);
  }
}

// Takes one of three ways: direct stores for scales 1 to 4, fill and copy for larger ones, and the
// column table for a shrunk picture, whose scale is 0.
void PageScaler::DrawRowSpan(const std::uint8_t* page, int pageRow, int firstColumn, int lastColumn,
                             const std::uint32_t* colours, std::uint32_t* screen, int pitchBytes) {
  const int top = firstPictureRow_[pageRow];
  const int bottom = firstPictureRow_[pageRow + 1];
  if (top >= bottom) {
    return;
  }
  const std::uint8_t* in = page + static_cast<std::ptrdiff_t>(pageRow) * kPageWidth;
  std::uint32_t* out = RowAt(screen, pitchBytes, picture_.y + top) + picture_.x;
  const int scale = wholeScale_;
  if (scale >= 1 && scale <= 4) {
    // Only the first `scale` entries are filled in and read; the rest stay null.
    std::uint32_t* rows[4] = {out, nullptr, nullptr, nullptr};
    for (int r = 1; r < scale; ++r) {
      rows[r] = RowAt(screen, pitchBytes, picture_.y + top + r) + picture_.x;
    }
    switch (scale) {
      case 1:
        for (int x = firstColumn; x <= lastColumn; ++x) {
          out[x] = colours[in[x]];
        }
        break;
      case 2:
#if defined(__SSE2__)
        // Unaligned rows make this return false before any pixel is written, so the plain version
        // below draws the whole span.
        if (StreamWholeScale(2, in, firstColumn, lastColumn, colours, rows)) {
          break;
        }
#endif
        DrawWholeScale<2>(in, firstColumn, lastColumn, colours, rows);
        break;
      case 3:
        DrawWholeScale<3>(in, firstColumn, lastColumn, colours, rows);
        break;
      default:
#if defined(__SSE2__)
        if (StreamWholeScale(4, in, firstColumn, lastColumn, colours, rows)) {
          break;
        }
#endif
        DrawWholeScale<4>(in, firstColumn, lastColumn, colours, rows);
        break;
    }
    // The inclusive page span becomes an exclusive picture span: columns 10..12 at scale 3 are 30
    // up to 39.
    AddToBands(firstColumn * scale, (lastColumn + 1) * scale, top, bottom);
    return;
  }
  if (scale > 4) {
    // Screens this large are rare: the first row, then copies of it.
    for (int x = firstColumn; x <= lastColumn; ++x) {
      std::fill_n(out + x * scale, scale, colours[in[x]]);
    }
    const int left = firstColumn * scale;
    const int right = (lastColumn + 1) * scale;
    CopyDown(out, left, right, top, bottom, screen, pitchBytes);
    AddToBands(left, right, top, bottom);
    return;
  }
  // Shrunk: the picture columns showing page columns firstColumn..lastColumn, looked up in the
  // first screen row and copied to any others.
  const auto begin = std::lower_bound(column_.begin(), column_.end(), firstColumn);
  const auto end = std::upper_bound(begin, column_.end(), lastColumn);
  // column_ never decreases, which the binary searches rely on. At width 320 it holds 0, 2, 4, 6
  // and so on, so page columns 3..5 give picture columns 2 up to 3.
  const int left = static_cast<int>(begin - column_.begin());
  const int right = static_cast<int>(end - column_.begin());
  // Every changed column was skipped by the shrinking, such as column 3 alone at width 320.
  if (left >= right) {
    return;
  }
  for (int x = left; x < right; ++x) {
    out[x] = colours[in[column_[x]]];
  }
  CopyDown(out, left, right, top, bottom, screen, pitchBytes);
  AddToBands(left, right, top, bottom);
}

// Compares, remembers and draws row by row. `colours` is not compared, so a palette change needs
// Invalidate first, or unchanged pixels keep their old colours.
std::span<const PictureRect> PageScaler::ScalePage(const std::uint8_t* page,
                                                   const std::uint32_t* colours,
                                                   std::uint32_t* screen, int pitchBytes) {
  bands_.clear();
  if (picture_.empty()) {
    return bands_;
  }
  for (int r = 0; r < kPageHeight; ++r) {
    const std::uint8_t* row = page + static_cast<std::ptrdiff_t>(r) * kPageWidth;
    std::uint8_t* before = drawn_.get() + static_cast<std::ptrdiff_t>(r) * kPageWidth;
    int first = 0;
    int last = kPageWidth - 1;
    // While the copy is not valid the comparison is skipped and first and last keep the full row.
    if (drawnValid_ && !DifferingSpan(row, before, first, last)) {
      continue;
    }
    // Bytes outside the span are equal already. The copy is updated even where shrinking draws
    // nothing, so it always holds the page last passed in.
    std::memcpy(before + first, row + first, static_cast<std::size_t>(last - first + 1));
    DrawRowSpan(page, r, first, last, colours, screen, pitchBytes);
  }
  drawnValid_ = true;
#if defined(__SSE2__)
  // Streaming stores are weakly ordered; the fence makes them visible before any store that
  // follows, such as one telling a reader the pixels are ready.
  _mm_sfence();
#endif
  // Moved to screen coordinates only after the last row, because AddToBands compares in picture
  // coordinates.
  for (PictureRect& band : bands_) {
    band.x += picture_.x;
    band.y += picture_.y;
  }
  return bands_;
}

}  // namespace standin::sdl
