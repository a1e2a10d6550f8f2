#include "effect/relief_windows.h"

#include <algorithm>

namespace {

// A block's lookups covered with windows: where each starts, and the window each pixel takes
// from and its byte there, in the half for the pixel's own half of the block.
struct Cover {
  int count = 0;
  std::array<std::int16_t, kBlockPixels> start{};
  std::array<int, kBlockPixels> window{};
  std::array<int, kBlockPixels> byte{};
};

// Covers the lookups, pixel i at `reach[i]` (its place in its half plus its slope), with the
// fewest windows: each starts at the lowest lookup not yet covered, and covers 16 bytes of each
// half.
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
    for (; n < kBlockPixels && reach[order[n]] < start + kHalfBlockPixels; ++n) {
      cover.window[order[n]] = cover.count;
      cover.byte[order[n]] = reach[order[n]] - start;
    }
  }
  return cover;
}

// Windows [from, from + kBlockWindows) of `cover`, those past its last repeating the last, as
// block b of `windows`; the pixels of other windows take nothing from them.
template <int Blocks>
void TakeWindows(const Cover& cover, int from, BlockWindows<Blocks>& windows, int b) {
  const int last = std::max(0, cover.count - 1);
  for (int k = 0; k < kBlockWindows; ++k) {
    windows.start[b][k] = cover.start[std::min(from + k, last)];
  }
  for (int i = 0; i < kBlockPixels; ++i) {
    const int k = cover.window[i] - from;
    windows.pick[b][i] = k >= 0 && k < kBlockWindows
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
        reach[i] = i % kHalfBlockPixels + slopes[block * kBlockPixels + i];
      }
      const Cover cover = CoverBlock(reach);
      if (cover.count <= kBlockWindows) {
        TakeWindows(cover, 0, plan.blocks, block);
      } else if (cover.count <= 2 * kBlockWindows && more < kMoreWindowBlocks) {
        TakeWindows(cover, 0, plan.blocks, block);
        TakeWindows(cover, kBlockWindows, plan.more, more);
        plan.moreBlocks[more++] = static_cast<std::uint16_t>(block);
      } else {
        // Drawn pixel by pixel. Its windows, at one of its lookups, take nothing.
        plan.blocks.start[block].fill(cover.start[0]);
        plan.blocks.pick[block].fill(kNotFromWindow);
        plan.pixelBlocks[pixelBlocks++] = static_cast<std::uint16_t>(block);
      }
    }
  }
  plan.rowMore[kScreenHeight] = static_cast<std::uint16_t>(more);
  plan.rowPixelBlocks[kScreenHeight] = static_cast<std::uint16_t>(pixelBlocks);
}
