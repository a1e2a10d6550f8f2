// Changed spans found by comparing each row with its copy from the page before, sixteen bytes
// (or a word) a step from either end.
#include "sdl/present/change_finder.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace standin::sdl {

namespace {

// The first and last columns where rows `a` and `b` (640 bytes each) differ; false if none.
#if defined(__SSE2__)
// Sixteen bytes a step from either end; the mask of a step says which bytes in it differ.
bool DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
  constexpr int kStep = 16;
  static_assert(kPageWidth % (4 * kStep) == 0);
  const auto differing = [a, b](int at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFFu;
  };
  // Most rows do not change at all: four steps are looked at together until one differs.
  const auto same = [a, b](int at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)));
  };
  int left = 0;
  while (left < kPageWidth &&
         _mm_movemask_epi8(_mm_and_si128(
             _mm_and_si128(same(left), same(left + kStep)),
             _mm_and_si128(same(left + 2 * kStep), same(left + 3 * kStep)))) == 0xFFFF) {
    left += 4 * kStep;
  }
  if (left == kPageWidth) {
    return false;
  }
  unsigned mask = 0;
  while ((mask = differing(left)) == 0) {
    left += kStep;
  }
  first = left + __builtin_ctz(mask);
  int right = kPageWidth - kStep;
  while ((mask = differing(right)) == 0) {
    right -= kStep;
  }
  last = right + 31 - __builtin_clz(mask);
  return true;
}
#else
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
  // Narrows the differing word to its first differing byte; the loop from the right does the same
  // for the last.
  while (a[left] == b[left]) {
    ++left;
  }
  int right = kPageWidth - kWord;
  while (Word(a + right) == Word(b + right)) {
    right -= kWord;
  }
  right += kWord - 1;
  while (a[right] == b[right]) {
    --right;
  }
  first = left;
  last = right;
  return true;
}
#endif

}  // namespace

// Room for one span a row, the most Find can add, so finding changes allocates nothing.
ChangeFinder::ChangeFinder() : seen_(new std::uint8_t[kPageBytes]()) {
  spans_.reserve(kPageHeight);
}

// The result views spans_, so the next call overwrites it. Spans come in row order with both ends
// inclusive, at most one a row; equal bytes between two changes are included.
std::span<const ChangedSpan> ChangeFinder::Find(const std::uint8_t* page) {
  spans_.clear();
  for (int r = 0; r < kPageHeight; ++r) {
    const std::uint8_t* row = page + static_cast<std::ptrdiff_t>(r) * kPageWidth;
    std::uint8_t* before = seen_.get() + static_cast<std::ptrdiff_t>(r) * kPageWidth;
    int first = 0;
    int last = kPageWidth - 1;
    // Until a page has been seen, each row is reported whole as 0..639.
    if (seenValid_ && !DifferingSpan(row, before, first, last)) {
      continue;
    }
    // Only the span needs copying to make the remembered row equal to the new one.
    std::memcpy(before + first, row + first, static_cast<std::size_t>(last - first + 1));
    spans_.push_back({r, first, last});
  }
  seenValid_ = true;
  return spans_;
}

Bands::Bands(long slackPixels) : slack_(slackPixels) {
  bands_.reserve(kPageHeight);
}

// Areas must be added top to bottom; right and bottom are exclusive, unlike the last column of a
// ChangedSpan.
void Bands::Add(int left, int right, int top, int bottom) {
  const long area = static_cast<long>(right - left) * (bottom - top);
  if (!bands_.empty()) {
    PictureRect& band = bands_.back();
    // A gap of even one row starts a new band, however much slack is left.
    if (band.y + band.height == top) {
      const int joinedLeft = std::min(band.x, left);
      const int joinedRight = std::max(band.x + band.width, right);
      const long joinedArea = static_cast<long>(joinedRight - joinedLeft) * (bottom - band.y);
      // With slack 0, a row over 0..10 is joined by the next over 0..10 (20 - 20), but not by one
      // over 0..12 (24 - 22 leaves 2).
      if (joinedArea - (lastBandDrawn_ + area) <= slack_) {
        band.x = joinedLeft;
        band.width = joinedRight - joinedLeft;
        band.height = bottom - band.y;
        // Counts drawn pixels only, so what earlier joins left undrawn still weighs on the next
        // one.
        lastBandDrawn_ += area;
        return;
      }
    }
  }
  bands_.push_back(PictureRect{left, top, right - left, bottom - top});
  lastBandDrawn_ = area;
}

}  // namespace standin::sdl
