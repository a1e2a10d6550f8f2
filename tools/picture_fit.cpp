#include "tools/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace {

struct Tap {
  int from;       // source index
  double weight;  // its share of the new pixel
};

// For each of `to` new pixels along one axis, the source pixels of `from` it is made of.
std::vector<std::vector<Tap>> AxisTaps(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;  // source pixels per new pixel
  for (int i = 0; i < to; ++i) {
    std::vector<Tap>& tap = taps[static_cast<std::size_t>(i)];
    if (to < from) {
      // The new pixel covers source [start, end): each source pixel counts by its overlap.
      const double start = i * step;
      const double end = (i + 1) * step;
      for (int s = static_cast<int>(start); s < from && s < end; ++s) {
        const double overlap = std::min<double>(end, s + 1) - std::max<double>(start, s);
        if (overlap > 0) {
          tap.push_back({s, overlap / step});
        }
      }
    } else {
      // The new pixel's centre, in source pixel coordinates, between two source centres.
      const double centre = std::clamp((i + 0.5) * step - 0.5, 0.0, from - 1.0);
      const int left = static_cast<int>(centre);
      const double t = centre - left;
      tap.push_back({left, 1 - t});
      if (t > 0) {
        tap.push_back({left + 1, t});
      }
    }
  }
  return taps;
}

}  // namespace

std::vector<std::uint8_t> FitPicture(const GreyPicture& picture, int width, int height) {
  const double scale = std::min(static_cast<double>(width) / picture.width,
                                static_cast<double>(height) / picture.height);
  const int fitWidth = std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1, width);
  const int fitHeight =
      std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, height);
  const auto across = AxisTaps(picture.width, fitWidth);
  const auto down = AxisTaps(picture.height, fitHeight);

  // Rows first, into fitWidth columns, then columns into fitHeight rows.
  std::vector<double> rows(static_cast<std::size_t>(picture.height) * fitWidth);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* source =
        picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
    for (int x = 0; x < fitWidth; ++x) {
      double sum = 0;
      for (const Tap& tap : across[static_cast<std::size_t>(x)]) {
        sum += tap.weight * source[tap.from];
      }
      rows[static_cast<std::size_t>(y) * fitWidth + x] = sum;
    }
  }
  std::vector<std::uint8_t> fitted(static_cast<std::size_t>(width) * height, 0);
  const int left = (width - fitWidth) / 2;
  const int top = (height - fitHeight) / 2;
  for (int y = 0; y < fitHeight; ++y) {
    for (int x = 0; x < fitWidth; ++x) {
      double sum = 0;
      for (const Tap& tap : down[static_cast<std::size_t>(y)]) {
        sum += tap.weight * rows[static_cast<std::size_t>(tap.from) * fitWidth + x];
      }
      fitted[static_cast<std::size_t>(top + y) * width + left + x] =
          static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
    }
  }
  return fitted;
}
