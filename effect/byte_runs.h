// Filling and copying runs of bytes a few hundred long, as the frame step does row by row. Kept
// out of line: the library's own routines are far faster at these lengths than the string
// instructions a compiler puts in place of a call it can see the bounds of.
#pragma once

#include <cstddef>
#include <cstdint>

// Sets `count` bytes from `to` to 0.
void ZeroBytes(std::uint8_t* to, std::size_t count);
// Copies `count` bytes from `from` to `to`; the two do not overlap.
void CopyBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t count);
