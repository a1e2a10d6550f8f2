// The buffers the compositor is given the page in (wayland_compositor_scaled.cpp), in memory
// shared with it, each tracked from the commit that hands it over until the compositor lets go
// of it, with what it still lacks of the page.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "sdl/present/picture_layout.h"
#include "sdl/present/wayland_buffer_layout.h"
#include "sdl/present/wayland_shared_memory.h"

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;

namespace standin::sdl {

// The columns first..last (inclusive) of a row still to be written or damaged; none when first
// is past last.
struct RowSpan {
  int first = kPageWidth;
  int last = -1;

  void Join(int from, int to) {
    first = std::min(first, from);
    last = std::max(last, to);
  }
  bool empty() const { return first > last; }
};
using RowSpans = std::array<RowSpan, kPageHeight>;

// Every row, whole.
void Everything(RowSpans& rows);

// A buffer of the window's layout and what it still lacks of the page last found.
struct PageBuffer {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;  // where the page starts in it
  bool busy = false;                // the compositor may read it: attached and not let go of yet
  std::uint64_t written = 0;        // when it was last written, in pages written
  RowSpans missing;                 // page rows changed since it was last written
};

// The compositor keeps the buffer it shows until it has another; a third covers one that is
// slow to let go of the one before.
inline constexpr int kBuffers = 3;

class BufferPool {
 public:
  BufferPool() = default;
  BufferPool(const BufferPool&) = delete;
  BufferPool& operator=(const BufferPool&) = delete;
  ~BufferPool() { Free(); }

  // Frees the buffers there are, then makes kBuffers of `layout` from `shm`, black and lacking
  // the whole page; false, keeping none, where their memory cannot be had.
  bool Make(wl_shm* shm, const BufferLayout& layout);
  void Free();

  // The buffer to write the next page into: free, and of those the one written last, which
  // lacks the least, after taking in the releases waiting on `queue`. Null while the compositor
  // holds them all.
  PageBuffer* TakeFree(wl_display* display, wl_event_queue* queue);

  std::array<PageBuffer, kBuffers>& buffers() { return buffers_; }

 private:
  SharedMemory memory_;  // the buffers' pixels
  std::array<PageBuffer, kBuffers> buffers_{};
};

}  // namespace standin::sdl
