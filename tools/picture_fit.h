// Scaling a user's picture to the size the effect reads.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/png_picture.h"

// `picture` scaled to fit inside width x height with its aspect kept, centred, on black (0).
// Shrinking averages the area each new pixel covers; enlarging interpolates bilinearly
// between pixel centres. A picture already of that size comes back unchanged.
std::vector<std::uint8_t> FitPicture(const GreyPicture& picture, int width, int height);
