// Nearest-neighbour scaling of a page onto the screen: each changed span of a page row is looked
// up once a pixel and written straight into every screen row it covers.
#include "sdl/present/page_scaler.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace standin::sdl {

namespace {

std::uint32_t* RowAt(std::uint32_t* screen, int pitchBytes, int y) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(screen) +
                                          static_cast<std::ptrdiff_t>(y) * pitchBytes);
}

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
bool Aligned(const std::uint32_t* p) {
  return (reinterpret_cast<std::uintptr_t>(p) & 15) == 0;
}

// Scale 2 and 4 with stores that go straight to memory rather than through this core's cache:
// the display server, on another core, reads these pixels next, and this way measured cheaper.
// False, drawing nothing, when the rows are not 16-byte aligned.
bool StreamWholeScale(int scale, const std::uint8_t* in, int first, int last,
                      const std::uint32_t* colours, std::uint32_t* const* rows) {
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
  if ((x & 1) != 0) {
    DrawWholeScale<2>(in, x, x, colours, rows);
    ++x;
  }
  for (; x + 1 <= last; x += 2) {
    const int a = static_cast<int>(colours[in[x]]);
    const int b = static_cast<int>(colours[in[x + 1]]);
    const __m128i pair = _mm_set_epi32(b, b, a, a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(rows[0] + 2 * x), pair);
    _mm_stream_si128(reinterpret_cast<__m128i*>(rows[1] + 2 * x), pair);
  }
  if (x == last) {
    DrawWholeScale<2>(in, x, x, colours, rows);
  }
  return true;
}
#endif

}  // namespace

PageScaler::PageScaler(long bandSlackPixels) : bands_(bandSlackPixels) {}

PictureRect PageScaler::Resize(int screenWidth, int screenHeight) {
  screenWidth_ = std::max(0, screenWidth);
  screenHeight_ = std::max(0, screenHeight);
  picture_ = FitPicture(screenWidth_, screenHeight_);
  wholeScale_ = picture_.width % kPageWidth == 0 ? picture_.width / kPageWidth : 0;
  column_.resize(static_cast<std::size_t>(picture_.width));
  for (int x = 0; x < picture_.width; ++x) {
    column_[x] = static_cast<std::uint16_t>(x * kPageWidth / picture_.width);
  }
  // Picture row y shows page row y * 480 / height; page row r covers picture rows
  // firstPictureRow_[r] up to firstPictureRow_[r + 1] (none when shrunk past it).
  firstPictureRow_.assign(kPageHeight + 1, picture_.height);
  for (int y = picture_.height - 1; y >= 0; --y) {
    firstPictureRow_[y * kPageHeight / picture_.height] = y;
  }
  for (int r = kPageHeight - 1; r >= 0; --r) {
    firstPictureRow_[r] = std::min(firstPictureRow_[r], firstPictureRow_[r + 1]);
  }
  bands_.Clear();
  changes_.Invalidate();
  return picture_;
}

void PageScaler::PaintBars(std::uint32_t* screen, int pitchBytes) const {
  for (const PictureRect& bar : BarsAround(picture_, screenWidth_, screenHeight_)) {
    for (int y = bar.y; y < bar.y + bar.height; ++y) {
      std::uint32_t* row = RowAt(screen, pitchBytes, y) + bar.x;
      std::fill(row, row + bar.width, 0u);
    }
  }
}

void PageScaler::CopyDown(const std::uint32_t* out, int left, int right, int top, int bottom,
                          std::uint32_t* screen, int pitchBytes) const {
  const std::size_t spanBytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
  for (int y = top + 1; y < bottom; ++y) {
    std::memcpy(RowAt(screen, pitchBytes, picture_.y + y) + picture_.x + left, out + left,
                spanBytes);
  }
}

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
    bands_.Add(firstColumn * scale, (lastColumn + 1) * scale, top, bottom);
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
    bands_.Add(left, right, top, bottom);
    return;
  }
  // Shrunk: the picture columns showing page columns firstColumn..lastColumn, looked up in the
  // first screen row and copied to any others.
  const auto begin = std::lower_bound(column_.begin(), column_.end(), firstColumn);
  const auto end = std::upper_bound(begin, column_.end(), lastColumn);
  const int left = static_cast<int>(begin - column_.begin());
  const int right = static_cast<int>(end - column_.begin());
  if (left >= right) {
    return;
  }
  for (int x = left; x < right; ++x) {
    out[x] = colours[in[column_[x]]];
  }
  CopyDown(out, left, right, top, bottom, screen, pitchBytes);
  bands_.Add(left, right, top, bottom);
}

std::span<const PictureRect> PageScaler::ScalePage(const std::uint8_t* page,
                                                   const std::uint32_t* colours,
                                                   std::uint32_t* screen, int pitchBytes) {
  bands_.Clear();
  if (picture_.empty()) {
    return {};
  }
  for (const ChangedSpan& span : changes_.Find(page)) {
    DrawRowSpan(page, span.row, span.first, span.last, colours, screen, pitchBytes);
  }
#if defined(__SSE2__)
  _mm_sfence();
#endif
  const std::span<PictureRect> drawn = bands_.Rects();
  for (PictureRect& band : drawn) {
    band.x += picture_.x;
    band.y += picture_.y;
  }
  return drawn;
}

}  // namespace standin::sdl
