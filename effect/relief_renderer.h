// The relief displacement renderer: each screen pixel reads the light field a little to the
// left or right, by half the relief's left-to-right height difference at that pixel.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "effect/byte_runs.h"
#include "effect/relief_permute_plan.h"
#include "effect/relief_windows.h"
#include "effect/screen_size.h"

// Writes rows 1..478 of `frame` (640 x 480) from `relief` and `lightField` (both 640 x 480);
// rows 0 and 479 are left as they are. A light field read below index 0 or past its end is 0.
void RenderRelief(const std::uint8_t* relief, const std::uint8_t* lightField, std::int32_t centreX,
                  std::int32_t centreY, std::uint8_t* frame);

// Each relief pixel's slope, (left - right) >> 1 with left and right taken by linear index
// (-128..127; 0 at the first and last pixel), the lowest and highest slope of each row, and the
// lookups of each 16-pixel block as windows of the light field.
struct ReliefSlopeMap {
  std::array<std::int8_t, kScreenPixels> slope;
  std::array<std::int8_t, kScreenHeight> lowest;
  std::array<std::int8_t, kScreenHeight> highest;
  ReliefWindowPlan windows;
  ReliefPermutePlan permute;
};

// Works out the slopes of a 640 x 480 relief, their windows and their permutes.
void ComputeReliefSlopes(const std::uint8_t* relief, ReliefSlopeMap& slopes);

// The columns [from, to) of one image row outside which the row is 0; empty when from >= to.
struct LitSpan {
  std::int16_t from;
  std::int16_t to;
};

// How RenderReliefFromSlopes draws: every pixel on its own, which runs anywhere; by byte
// shuffle, 16 or 32 bytes at a time; or by byte permute, 64 pixels from 128 bytes at a time
// (rows of a relief too steep for it by the wide shuffle), where the processor has them. All
// make the same picture.
enum class ReliefPath { ByPixel, ByShuffle, ByWideShuffle, ByPermute };

// The fastest path this machine runs: one whose processors have every path before it too.
ReliefPath FastestReliefPath();
// The path in words ("by wide shuffle"), as the tests and benchmarks name it.
const char* ReliefPathName(ReliefPath path);

// The same picture as RenderRelief, from worked-out slopes and a light field whose row r is 0
// outside litRows[r] (480 spans): pixels whose lookups cannot reach a lit byte are 0 at once.
// A path the machine does not have falls back to the next slower one it has.
void RenderReliefFromSlopes(const ReliefSlopeMap& slopes, const std::uint8_t* lightField,
                            const LitSpan* litRows, std::int32_t centreX, std::int32_t centreY,
                            std::uint8_t* frame, ReliefPath path = FastestReliefPath());

// Sets to 0 the columns [was.from, was.to) of an image row that lie outside `now` (all of them
// where `now` is empty).
inline void ZeroOutside(std::uint8_t* row, LitSpan was, LitSpan now) {
  // With `now` empty (from >= to) the two runs together cover the whole of `was`.
  const int leftEnd = std::min(was.to, now.from);
  if (was.from < leftEnd) {
    ZeroBytes(row + was.from, static_cast<std::size_t>(leftEnd - was.from));
  }
  const int rightStart = std::max(was.from, now.to);
  if (rightStart < was.to) {
    ZeroBytes(row + rightStart, static_cast<std::size_t>(was.to - rightStart));
  }
}

// The same picture as RenderReliefFromSlopes, into a frame whose rows 1..478 are each 0 outside
// the columns drawnRows[y] (480 spans), as the last call left them: only the columns drawn then
// or now are written, and drawnRows says afterwards which were drawn now. Spans of every column
// make the first call draw the whole frame.
void RenderReliefOverLastFrame(const ReliefSlopeMap& slopes, const std::uint8_t* lightField,
                               const LitSpan* litRows, std::int32_t centreX, std::int32_t centreY,
                               std::uint8_t* frame, LitSpan* drawnRows,
                               ReliefPath path = FastestReliefPath());
