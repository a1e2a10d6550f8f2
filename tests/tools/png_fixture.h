// PNG files of every kind, written with libpng for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
  int width = 0;
  int height = 0;
  int colourType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  // Samples row by row, channels of a pixel one after another (for a palette image: its
  // index), each of bitDepth bits.
  std::vector<std::uint16_t> samples;
  std::vector<std::uint8_t> paletteRgb;    // palette images: 3 bytes an entry
  std::vector<std::uint8_t> paletteAlpha;  // palette images: tRNS, an alpha an entry
};

// Writes `picture` to `path`; false when libpng refuses.
bool WritePng(const std::string& path, const PngPicture& picture);
