// The relief displacement renderer: each screen pixel reads the light field a little to the
// left or right, by half the relief's left-to-right height difference at that pixel.
#pragma once

#include <cstdint>

// Writes rows 1..478 of `frame` (640 x 480) from `relief` and `lightField` (both 640 x 480);
// rows 0 and 479 are left as they are. A light field read below index 0 or past its end is 0.
void RenderRelief(const std::uint8_t* relief, const std::uint8_t* lightField, std::int32_t centreX,
                  std::int32_t centreY, std::uint8_t* frame);
