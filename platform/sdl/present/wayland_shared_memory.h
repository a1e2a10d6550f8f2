// Memory shared with the compositor (a memfd), mapped here too, that the compositor's buffers
// of the page live in (wayland_buffer_pool.h).
#pragma once

#include <cstddef>

namespace standin::sdl {

// Shared memory of `bytes` bytes; -1 and null when there is none.
struct SharedMemory {
  int fd = -1;
  void* pixels = nullptr;
  std::size_t bytes = 0;

  // Makes `size` bytes of it, zero-filled (black in XRGB); false, holding none, where there is
  // none to be had.
  bool Make(std::size_t size);
  // Lets go of it; nothing where there is none.
  void Free();
};

}  // namespace standin::sdl
