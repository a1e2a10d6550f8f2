/*
 * Finds a whole-number scale for a window, then searches for a fixed-point step and offset that
 * land every screen column in its own page pixel. The search tries each column, and a zero scale
 * comes with its reason.
 */
#include "sdl/present/x11_server_sampling.h"

#include <algorithm>
#include <string>

namespace standin::sdl {

bool ExactServerSampling(int scale, ServerSampling& sampling) {
  constexpr long long kOne = 65536;
  bool found = false;
  long long widest = -1;
  for (long long step = kOne / scale - 1; step <= kOne / scale + 1; ++step) {
    long long lowest = -kOne * kOne;
    long long highest = kOne * kOne;
    for (long long x = 0; x < static_cast<long long>(kPageWidth) * scale; ++x) {
      const long long sampled = ((step * (x * kOne + kOne / 2) + kOne / 2) >> 16) - 1;
      const long long block = x / scale * kOne;
      // Each column narrows the offsets that fit: at scale 3, column 5 has block 65536, so sampled
      // plus offset must stay within 65536 to 131071.
      lowest = std::max(lowest, block - sampled);
      highest = std::min(highest, block + kOne - 1 - sampled);
    }
    // Crossed bounds mean no offset suits every column; on a tie the smaller step stays.
    if (lowest <= highest && highest - lowest > widest) {
      widest = highest - lowest;
      sampling =
          ServerSampling{static_cast<XFixed>(step), static_cast<XFixed>((lowest + highest) / 2)};
      found = true;
    }
  }
  return found;
}

int ServerScaleFor(int width, int height, PictureRect& picture, ServerSampling& sampling,
                   std::string& whyNot) {
  picture = FitPicture(width, height);
  if (picture.empty() || picture.width % kPageWidth != 0) {
    whyNot = "the window is smaller than the page, which the X server would have to shrink";
    return 0;
  }
  // At least 1 after the check above, so the search can divide by it.
  const int scale = picture.width / kPageWidth;
  if (!ExactServerSampling(scale, sampling)) {
    whyNot = "at " + std::to_string(scale) +
             " times over, the X server's 16.16 fixed-point sampling cannot keep every screen "
             "pixel on its own page pixel";
    return 0;
  }
  return scale;
}

}  // namespace standin::sdl
