// The relief's lookups in 16-pixel blocks: since the slopes never change after start-up, each
// block's 16 lookups are worked out once as a few 16-byte windows of the light field and, for
// each window, which byte of it each pixel takes. A frame is then one byte shuffle a window.
#pragma once

#include <array>
#include <cstdint>

#include "effect/screen_size.h"

inline constexpr int kBlockPixels = 16;
inline constexpr int kBlocksPerRow = kScreenWidth / kBlockPixels;   // 40
inline constexpr int kScreenBlocks = kScreenPixels / kBlockPixels;  // 19,200
// Windows a block is drawn with; a block that needs more has as many again drawn over them.
inline constexpr int kBlockWindows = 4;
// How many blocks can have more windows; those beyond, and those that need more than twice
// kBlockWindows (a relief far steeper than smooth shapes), are drawn pixel by pixel.
inline constexpr int kMoreWindowBlocks = kScreenBlocks / 4;
// The pick of a pixel that takes nothing from a block's windows.
inline constexpr std::uint8_t kNotFromWindow = 0x80;

// Up to kBlockWindows windows of one block. Window k starts `start[k]` bytes after the block's
// unmoved lookup (the block's first pixel, slope 0). Pixel i takes from window pick[i] >> 4 its
// byte pick[i] & 15, or nothing where pick[i] is kNotFromWindow. Unused windows repeat the last
// one used, and no pixel takes from them.
struct BlockWindows {
  std::array<std::uint8_t, kBlockPixels> pick;
  std::array<std::int16_t, kBlockWindows> start;
};

struct ReliefWindowPlan {
  // Each block's first windows, block by block.
  std::array<BlockWindows, kScreenBlocks> blocks;
  // The further windows of blocks that need them, row by row and left to right: those of row
  // y are more[rowMore[y] .. rowMore[y + 1]), for the blocks moreBlocks[...] (block numbers).
  std::array<BlockWindows, kMoreWindowBlocks> more;
  std::array<std::uint16_t, kMoreWindowBlocks> moreBlocks;
  std::array<std::uint16_t, kScreenHeight + 1> rowMore;
  // The blocks drawn pixel by pixel, in the same order: their windows take nothing.
  std::array<std::uint16_t, kScreenBlocks> pixelBlocks;
  std::array<std::uint16_t, kScreenHeight + 1> rowPixelBlocks;
};

// Works out the windows of every block from the relief's slopes (one a pixel, -128..127).
void PlanReliefWindows(const std::int8_t* slopes, ReliefWindowPlan& plan);

// Whether this machine can draw blocks by byte shuffle (DrawBlocksByShuffle).
bool CanDrawByShuffle();

// Draws the blocks [fromBlock, toBlock) of row y: frameRow[x] = light[x + slope], where `light`
// points at the row's unmoved lookups. Blocks drawn pixel by pixel come out 0. Every window read
// must lie inside the buffer `light` points into. Only on a machine where CanDrawByShuffle().
void DrawBlocksByShuffle(const ReliefWindowPlan& plan, int y, int fromBlock, int toBlock,
                         const std::uint8_t* light, std::uint8_t* frameRow);
