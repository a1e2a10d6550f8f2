// The program's icon: a disc of the effect itself, the light over the middle of the relief,
// drawn from the project's own pictures; at the small sizes of title bars, task bars and menus a
// simpler mark of it, drawn to be read there: a bright light on a dark disc with a bright rim.
// Deterministic: the same pixels on every run and machine.
#pragma once

#include <cstdint>
#include <vector>

// A square picture, row-major, four bytes a pixel: red, green, blue, alpha (not premultiplied).
struct IconPicture {
  int size = 0;
  std::vector<std::uint8_t> rgba;
};

// Icons of up to this many pixels across are the simpler mark.
inline constexpr int kLargestMark = 48;

// The icon at `size` x `size` pixels (1 to 1024): above kLargestMark the frame is averaged
// down, each icon pixel the mean of the frame pixels it covers; up to it, the mark. Either way
// the disc's edge is smooth.
IconPicture MakeAppIcon(int size);
