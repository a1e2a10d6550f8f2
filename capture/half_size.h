// Pictures at half size, for captures that must stay small.
#pragma once

#include <cstdint>

inline constexpr int kHalfWidth = 320;
inline constexpr int kHalfHeight = 240;
inline constexpr int kHalfPixels = kHalfWidth * kHalfHeight;

// Shrinks a 640 x 480 frame into `half` (320 x 240): each pixel is the mean of a 2 x 2 block,
// rounded to nearest (halves up). The ramp's colours rise with the index, so the mean of the
// indices is a colour between the block's.
void HalveFrame(const std::uint8_t* frame, std::uint8_t* half);
