/*
 * Passes each run whole to the C library's memset or memcpy.
 */
#include "effect/byte_runs.h"

#include <cstring>

void ZeroBytes(std::uint8_t* to, std::size_t count) {
  std::memset(to, 0, count);
}

void CopyBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  std::memcpy(to, from, count);
}
