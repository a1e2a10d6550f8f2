/*
 * Makes an anonymous memory file and maps it, so that its descriptor can be handed to another
 * process.
 */
#include "sdl/present/wayland_shared_memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace standin::sdl {

bool SharedMemory::Make(std::size_t size) {
  fd = memfd_create("quillmere-picture", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
    Free();
    return false;
  }
  pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    // MAP_FAILED is not null, so Free would otherwise pass it to munmap.
    pixels = nullptr;
    Free();
    return false;
  }
  bytes = size;
  return true;
}

void SharedMemory::Free() {
  if (pixels != nullptr) {
    munmap(pixels, bytes);
  }
  if (fd >= 0) {
    close(fd);
  }
  *this = SharedMemory{};
}

}  // namespace standin::sdl
