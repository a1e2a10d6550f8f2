#include "effect/relief_windows.h"

#include <algorithm>

namespace {

// A block's lookups covered with 16-byte windows: where each starts, and the window each pixel
// takes from and its byte there.
struct Cover {
  int count = 0;
  std::array<std::int16_t, kBlockPixels> start{};
  std::array<int, kBlockPixels> window{};
  std::array<int, kBlockPixels> byte{};
};

// Covers the lookups, lane i at `reach[i]` (its pixel plus its slope), with the fewest windows:
// each starts at the lowest lookup not yet covered.
Cover CoverBlock(const std::array<int, kBlockPixels>& reach) {
  std::array<int, kBlockPixels> order{};
  for (int i = 0; i < kBlockPixels; ++i) {
    order[i] = i;
  }
  std::sort(order.begin(), order.end(), [&](int a, int b) { return reach[a] < reach[b]; });
  Cover cover;
  for (int n = 0; n < kBlockPixels; ++cover.count) {
    const int start = reach[order[n]];
    cover.start[cover.count] = static_cast<std::int16_t>(start);
    for (; n < kBlockPixels && reach[order[n]] < start + kBlockPixels; ++n) {
      cover.window[order[n]] = cover.count;
      cover.byte[order[n]] = reach[order[n]] - start;
    }
  }
  return cover;
}

// Windows [from, from + kBlockWindows) of `cover`, those past its last repeating the last; the
// pixels of other windows take nothing from them.
void TakeWindows(const Cover& cover, int from, BlockWindows& windows) {
  const int last = std::max(0, cover.count - 1);
  for (int k = 0; k < kBlockWindows; ++k) {
    windows.start[k] = cover.start[std::min(from + k, last)];
  }
  for (int i = 0; i < kBlockPixels; ++i) {
    const int k = cover.window[i] - from;
    windows.pick[i] = k >= 0 && k < kBlockWindows
                          ? static_cast<std::uint8_t>(k << 4 | cover.byte[i])
                          : kNotFromWindow;
  }
}

}  // namespace

void PlanReliefWindows(const std::int8_t* slopes, ReliefWindowPlan& plan) {
  int more = 0;
  int pixelBlocks = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    plan.rowMore[y] = static_cast<std::uint16_t>(more);
    plan.rowPixelBlocks[y] = static_cast<std::uint16_t>(pixelBlocks);
    for (int column = 0; column < kBlocksPerRow; ++column) {
      const int block = y * kBlocksPerRow + column;
      std::array<int, kBlockPixels> reach{};
      for (int i = 0; i < kBlockPixels; ++i) {
        reach[i] = i + slopes[block * kBlockPixels + i];
      }
      const Cover cover = CoverBlock(reach);
      BlockWindows& windows = plan.blocks[block];
      if (cover.count <= kBlockWindows) {
        TakeWindows(cover, 0, windows);
      } else if (cover.count <= 2 * kBlockWindows && more < kMoreWindowBlocks) {
        TakeWindows(cover, 0, windows);
        TakeWindows(cover, kBlockWindows, plan.more[more]);
        plan.moreBlocks[more++] = static_cast<std::uint16_t>(block);
      } else {
        // Drawn pixel by pixel. Its windows, at one of its lookups, take nothing.
        windows.start.fill(cover.start[0]);
        windows.pick.fill(kNotFromWindow);
        plan.pixelBlocks[pixelBlocks++] = static_cast<std::uint16_t>(block);
      }
    }
  }
  plan.rowMore[kScreenHeight] = static_cast<std::uint16_t>(more);
  plan.rowPixelBlocks[kScreenHeight] = static_cast<std::uint16_t>(pixelBlocks);
}
