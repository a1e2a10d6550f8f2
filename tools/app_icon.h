// The program's icon: a disc of the effect itself, the light over the middle of the relief,
// drawn from the project's own pictures. Deterministic: the same pixels on every run and machine.
#pragma once

#include <cstdint>
#include <vector>

// A square picture, row-major, four bytes a pixel: red, green, blue, alpha (not premultiplied).
struct IconPicture {
  int size = 0;
  std::vector<std::uint8_t> rgba;
};

// The icon at `size` x `size` pixels (1 to 1024): the frame is averaged down, each icon pixel
// the mean of the frame pixels it covers, and the disc's edge is smooth.
IconPicture MakeAppIcon(int size);
