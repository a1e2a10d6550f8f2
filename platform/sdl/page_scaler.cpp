// Nearest-neighbour scaling of a page onto the screen: each changed span of a page row is
// converted once and copied to the other screen rows it covers.
#include "sdl/page_scaler.h"

#include <algorithm>
#include <cstring>

namespace standin::sdl {

namespace {

std::uint32_t* RowAt(std::uint32_t* screen, int pitchBytes, int y) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(screen) +
                                          static_cast<std::ptrdiff_t>(y) * pitchBytes);
}

std::uint64_t Word(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof(word));
  return word;
}

// The first and last columns where rows `a` and `b` (640 bytes each) differ; false if none.
bool DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
  constexpr int kWord = 8;
  int left = 0;
  while (left < kPageWidth && Word(a + left) == Word(b + left)) {
    left += kWord;
  }
  if (left == kPageWidth) {
    return false;
  }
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

}  // namespace

PictureRect FitPicture(int screenWidth, int screenHeight) {
  PictureRect rect;
  if (screenWidth <= 0 || screenHeight <= 0) {
    return rect;
  }
  const int wholeScale = std::min(screenWidth / kPageWidth, screenHeight / kPageHeight);
  if (wholeScale >= 1) {
    rect.width = kPageWidth * wholeScale;
    rect.height = kPageHeight * wholeScale;
  } else if (static_cast<long>(screenWidth) * kPageHeight <=
             static_cast<long>(screenHeight) * kPageWidth) {
    // Narrower than 4:3: the width decides.
    rect.width = screenWidth;
    rect.height = std::max(1, screenWidth * kPageHeight / kPageWidth);
  } else {
    rect.height = screenHeight;
    rect.width = std::max(1, screenHeight * kPageWidth / kPageHeight);
  }
  rect.x = (screenWidth - rect.width) / 2;
  rect.y = (screenHeight - rect.height) / 2;
  return rect;
}

PageScaler::PageScaler() : drawn_(new std::uint8_t[kPageBytes]()) {}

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

bool PageScaler::DrawRowSpan(const std::uint8_t* page, int pageRow, int firstColumn, int lastColumn,
                             const std::uint32_t* colours, std::uint32_t* screen, int pitchBytes,
                             int& drawnLeft, int& drawnRight) const {
  const int top = firstPictureRow_[pageRow];
  const int bottom = firstPictureRow_[pageRow + 1];
  if (top >= bottom) {
    return false;
  }
  // The picture columns showing page columns firstColumn..lastColumn.
  const auto begin = std::lower_bound(column_.begin(), column_.end(), firstColumn);
  const auto end = std::upper_bound(begin, column_.end(), lastColumn);
  const int left = static_cast<int>(begin - column_.begin());
  const int right = static_cast<int>(end - column_.begin());
  if (left >= right) {
    return false;
  }
  const std::uint8_t* in = page + static_cast<std::ptrdiff_t>(pageRow) * kPageWidth;
  std::uint32_t* out = RowAt(screen, pitchBytes, picture_.y + top) + picture_.x;
  if (wholeScale_ == 1) {
    for (int x = left; x < right; ++x) {
      out[x] = colours[in[x]];
    }
  } else if (wholeScale_ == 2) {
    // Two screen pixels a page pixel, stored as one 64-bit pair.
    for (int x = firstColumn; x <= lastColumn; ++x) {
      const std::uint64_t colour = colours[in[x]];
      const std::uint64_t pair = colour | (colour << 32);
      std::memcpy(out + 2 * x, &pair, sizeof(pair));
    }
  } else if (wholeScale_ > 2) {
    for (int x = firstColumn; x <= lastColumn; ++x) {
      std::fill_n(out + x * wholeScale_, wholeScale_, colours[in[x]]);
    }
  } else {
    for (int x = left; x < right; ++x) {
      out[x] = colours[in[column_[x]]];
    }
  }
  const std::size_t spanBytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
  for (int y = top + 1; y < bottom; ++y) {
    std::memcpy(RowAt(screen, pitchBytes, picture_.y + y) + picture_.x + left, out + left,
                spanBytes);
  }
  drawnLeft = std::min(drawnLeft, left);
  drawnRight = std::max(drawnRight, right);
  return true;
}

PictureRect PageScaler::ScalePage(const std::uint8_t* page, const std::uint32_t* colours,
                                  std::uint32_t* screen, int pitchBytes) {
  PictureRect drawn;
  if (picture_.empty()) {
    return drawn;
  }
  int drawnLeft = picture_.width;
  int drawnRight = 0;
  int topRow = kPageHeight;
  int bottomRow = -1;
  for (int r = 0; r < kPageHeight; ++r) {
    const std::uint8_t* row = page + static_cast<std::ptrdiff_t>(r) * kPageWidth;
    std::uint8_t* before = drawn_.get() + static_cast<std::ptrdiff_t>(r) * kPageWidth;
    int first = 0;
    int last = kPageWidth - 1;
    if (drawnValid_ && !DifferingSpan(row, before, first, last)) {
      continue;
    }
    std::memcpy(before + first, row + first, static_cast<std::size_t>(last - first + 1));
    if (DrawRowSpan(page, r, first, last, colours, screen, pitchBytes, drawnLeft, drawnRight)) {
      topRow = std::min(topRow, r);
      bottomRow = std::max(bottomRow, r);
    }
  }
  drawnValid_ = true;
  if (bottomRow < topRow) {
    return drawn;
  }
  drawn.x = picture_.x + drawnLeft;
  drawn.width = drawnRight - drawnLeft;
  drawn.y = picture_.y + firstPictureRow_[topRow];
  drawn.height = firstPictureRow_[bottomRow + 1] - firstPictureRow_[topRow];
  return drawn;
}

}  // namespace standin::sdl
