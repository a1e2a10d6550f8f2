// The relief displacement renderer: each screen pixel reads the light field a little to the
// left or right, by half the relief's left-to-right height difference at that pixel.
#pragma once

#include <cstdint>

// Writes rows 1..478 of `frame` (640 x 480) from `relief` and `lightField` (both 640 x 480);
// rows 0 and 479 are left as they are. A light field read below index 0 or past its end is 0.
void RenderRelief(const std::uint8_t* relief, const std::uint8_t* lightField, std::int32_t centreX,
                  std::int32_t centreY, std::uint8_t* frame);

// Works out, once, each pixel's slope: (left - right) >> 1 with left and right taken by linear
// index, -128..127. `slopes` has 640 x 480 entries; the first and last are 0.
void ComputeReliefSlopes(const std::uint8_t* relief, std::int8_t* slopes);

// The part of the light field that may be lit, half-open; the field is 0 everywhere else.
struct LitArea {
  int left, top, right, bottom;
};

// The same picture as RenderRelief, from slopes made by ComputeReliefSlopes and a light field
// that is 0 outside `lit`: pixels that cannot reach any lit byte are filled with 0 at once.
void RenderReliefFromSlopes(const std::int8_t* slopes, const std::uint8_t* lightField, LitArea lit,
                            std::int32_t centreX, std::int32_t centreY, std::uint8_t* frame);
