// A screenshot of the running program as this side reads it: binary PPM files, as ImageMagick
// writes them, or XWD files straight from `xwd -root`, on a screen of any depth (an 8-bit one
// through the colormap the file holds).
#pragma once

#include <cstdint>
#include <vector>

// One colour channel of a screen pixel: where it sits and how many bits it has.
struct Channel {
  int shift = 0;
  int bits = 8;
};

struct Shot {
  int width = 0;
  int height = 0;
  // Each pixel as the screen holds it (TrueColor, only the bits that hold colour), or the
  // colormap's colour of it as 8-bit 0xRRGGBB (PseudoColor and PPM files); rows `width` apart.
  std::vector<std::uint32_t> pixels;
  Channel red{16, 8};
  Channel green{8, 8};
  Channel blue{0, 8};

  // Row y's pixels, `width` of them.
  const std::uint32_t* Row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
  std::uint32_t At(int x, int y) const { return Row(y)[x]; }

  // The pixel at (x, y) as 8-bit 0xRRGGBB, each channel's top 8 bits.
  std::uint32_t Rgb(int x, int y) const;

  // What this screen shows for the 8-bit colour (r, g, b): each channel cut to fewer bits, as
  // a pixel format of 5 or 6 bits keeps its top bits, or widened by repeating its top bits, as
  // a 10-bit channel shows 8-bit colour exactly.
  std::uint32_t Shows(std::uint32_t r, std::uint32_t g, std::uint32_t b) const;
};

// Reads the shot at `path` into `shot`; false, with the reason on stderr, if it is neither a
// binary 8-bit PPM nor an XWD file of a kind read here.
bool ReadShot(const char* path, Shot& shot);
