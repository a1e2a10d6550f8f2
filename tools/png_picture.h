// A user's picture read from a PNG file and turned into the one byte a pixel the effect reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pictures with more pixels than this are refused rather than read.
inline constexpr long kMaxPicturePixels = 50'000'000;

// An 8-bit grey picture, row-major, width x height bytes.
struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Reads `path`, of any PNG colour type and bit depth, as luminance: alpha composed over
// black, then Y = 0.299 R + 0.587 G + 0.114 B (ITU-R BT.601), rounded to 0..255. The stored
// values are used as they are, with no gamma correction. On failure returns false and sets
// `error` to a message naming the file.
bool ReadPngLuminance(const std::string& path, GreyPicture& picture, std::string& error);
