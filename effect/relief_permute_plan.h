// The relief's lookups in 64-pixel groups for a byte permute that reads 128 bytes at once:
// each group's lookups, worked out once, as one start in the light field and, for each pixel,
// its byte in the 256 bytes from there. Most groups of a smooth relief need only the first 128.
#pragma once

#include <array>
#include <cstdint>

#include "effect/screen_size.h"

inline constexpr int kGroupPixels = 64;
inline constexpr int kGroupsPerRow = kScreenWidth / kGroupPixels;   // 10
inline constexpr int kScreenGroups = kScreenPixels / kGroupPixels;  // 4,800
// The bytes one permute reads, and the reach of a group's lookups from its start.
inline constexpr int kPermuteBytes = 128;
inline constexpr int kGroupReach = 2 * kPermuteBytes;

struct ReliefPermutePlan {
  // Group g's lookups start `start[g]` bytes after its unmoved lookup (its first pixel, slope
  // 0); pixel i takes byte pick[g][i] from there. Each group's picks on a boundary of their own.
  alignas(kGroupPixels) std::array<std::array<std::uint8_t, kGroupPixels>, kScreenGroups> pick;
  std::array<std::int16_t, kScreenGroups> start;
  // The groups that take bytes past the first kPermuteBytes, row by row: those of row y are
  // farGroups[rowFar[y] .. rowFar[y + 1]) (group numbers).
  std::array<std::uint16_t, kScreenGroups> farGroups;
  std::array<std::uint16_t, kScreenHeight + 1> rowFar;
  // Whether every group of row y has its lookups within kGroupReach bytes; the other rows are
  // not drawn by permute.
  std::array<bool, kScreenHeight> rowFits;
};

// Works out the groups of every row from the relief's slopes (one a pixel, -128..127).
void PlanReliefPermutes(const std::int8_t* slopes, ReliefPermutePlan& plan);

// Whether this machine has the permute (DrawGroupsByPermute).
bool CanDrawByPermute();

// Draws the groups [fromGroup, toGroup) of row y, one whose rowFits: frameRow[x] = light[x +
// slope], where `light` points at the row's unmoved lookups. Every group's kGroupReach bytes
// from its start must lie inside the buffer `light` points into. Only on a machine where
// CanDrawByPermute().
void DrawGroupsByPermute(const ReliefPermutePlan& plan, int y, int fromGroup, int toGroup,
                         const std::uint8_t* light, std::uint8_t* frameRow);
