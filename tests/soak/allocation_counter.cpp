/*
 * Replaces the global operator new and delete so that allocations can be counted between two
 * points of a run. The forms of new end in Allocate or AllocateAligned, which add to a shared
 * counter while counting is on and then take memory from the C library.
 */
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

// One thread steps the effect; plain counters are enough.
bool counting = false;
long counted = 0;

void* Allocate(std::size_t size) {
  // Counted before malloc is tried, so a request that fails still adds one.
  if (counting) {
    ++counted;
  }
  // malloc(0) may return null, which would pass for a failure here.
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  if (counting) {
    ++counted;
  }
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  // Size 100 at alignment 64 is rounded to (100 + 63) / 64 * 64 = 128; size 0 stays 0, so one
  // whole alignment is asked for.
  if (void* block = std::aligned_alloc(align, rounded == 0 ? align : rounded)) {
    return block;
  }
  throw std::bad_alloc();
}

}  // namespace

namespace allocation_counter {

void Start() {
  counted = 0;
  counting = true;
}

void Stop() {
  counting = false;
}

long Counted() {
  return counted;
}

}  // namespace allocation_counter

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would end the program.
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept {
  // free takes back blocks of malloc and aligned_alloc alike.
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
