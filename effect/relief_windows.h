// The relief's lookups in 32-pixel blocks: since the slopes never change after start-up, each
// block's 32 lookups are worked out once as a few windows of the light field and, for each
// window, which byte of it each pixel takes. A window is 32 bytes read in two halves of 16: the
// block's first 16 pixels take from its first half, the last 16 from its second. A frame is then
// one byte shuffle a window half, or one a window where the shuffle is 32 bytes wide (it keeps
// each 16-byte half to itself, which is why the halves are drawn apart).
#pragma once

#include <array>
#include <cstdint>

#include "effect/screen_size.h"

inline constexpr int kBlockPixels = 32;
inline constexpr int kHalfBlockPixels = kBlockPixels / 2;
inline constexpr int kBlocksPerRow = kScreenWidth / kBlockPixels;   // 20
inline constexpr int kScreenBlocks = kScreenPixels / kBlockPixels;  // 9,600
// Windows a block is drawn with; a block that needs more has as many again drawn over them.
inline constexpr int kBlockWindows = 4;
// How many blocks can have more windows; those beyond, and those that need more than twice
// kBlockWindows (a relief far steeper than smooth shapes), are drawn pixel by pixel.
inline constexpr int kMoreWindowBlocks = kScreenBlocks / 2;
// The pick of a pixel that takes nothing from a block's windows.
inline constexpr std::uint8_t kNotFromWindow = 0x80;

// Up to kBlockWindows windows of each of `Blocks` blocks. Window k of block b starts
// `start[b][k]` bytes after the block's unmoved lookup (the block's first pixel, slope 0); its
// second half 16 bytes further on. Pixel i takes from window pick[b][i] >> 4 its byte
// pick[b][i] & 15 of the half for its own half of the block, or nothing where pick[b][i] is
// kNotFromWindow. Unused windows repeat the last one used, and no pixel takes from them. The
// picks and the starts are kept apart, each block's picks on a boundary of their own size.
template <int Blocks>
struct BlockWindows {
  alignas(kBlockPixels) std::array<std::array<std::uint8_t, kBlockPixels>, Blocks> pick;
  std::array<std::array<std::int16_t, kBlockWindows>, Blocks> start;
};

struct ReliefWindowPlan {
  // Each block's first windows, block by block.
  BlockWindows<kScreenBlocks> blocks;
  // The further windows of blocks that need them, row by row and left to right: those of row
  // y are more[rowMore[y] .. rowMore[y + 1]), for the blocks moreBlocks[...] (block numbers).
  BlockWindows<kMoreWindowBlocks> more;
  std::array<std::uint16_t, kMoreWindowBlocks> moreBlocks;
  std::array<std::uint16_t, kScreenHeight + 1> rowMore;
  // The blocks drawn pixel by pixel, in the same order: their windows take nothing.
  std::array<std::uint16_t, kScreenBlocks> pixelBlocks;
  std::array<std::uint16_t, kScreenHeight + 1> rowPixelBlocks;
};

// Works out the windows of every block from the relief's slopes (one a pixel, -128..127).
void PlanReliefWindows(const std::int8_t* slopes, ReliefWindowPlan& plan);

// The byte shuffles this machine has: 16 bytes wide (DrawBlocksByShuffle), 32 bytes wide
// (DrawBlocksByWideShuffle).
bool CanDrawByShuffle();
bool CanDrawByWideShuffle();

// Draws the blocks [fromBlock, toBlock) of row y: frameRow[x] = light[x + slope], where `light`
// points at the row's unmoved lookups. Blocks drawn pixel by pixel come out 0. Every window read
// must lie inside the buffer `light` points into. Only on a machine where CanDrawByShuffle().
void DrawBlocksByShuffle(const ReliefWindowPlan& plan, int y, int fromBlock, int toBlock,
                         const std::uint8_t* light, std::uint8_t* frameRow);
// The same, a whole window at a time. Only on a machine where CanDrawByWideShuffle().
void DrawBlocksByWideShuffle(const ReliefWindowPlan& plan, int y, int fromBlock, int toBlock,
                             const std::uint8_t* light, std::uint8_t* frameRow);
