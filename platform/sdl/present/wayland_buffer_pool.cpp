/*
 * Cuts one shared mapping into equal buffers and hands them out as the compositor releases them.
 * Make fills the pool and TakeFree picks a buffer, which the caller marks `busy` on committing it;
 * the release event, dispatched inside TakeFree, clears that mark.
 */
#include "sdl/present/wayland_buffer_pool.h"

#include <poll.h>
#include <wayland-client.h>

#include <cstddef>
#include <cstdint>

namespace standin::sdl {

namespace {

void OnBufferReleased(void* data, wl_buffer*) {
  static_cast<PageBuffer*>(data)->busy = false;
}

const wl_buffer_listener kBufferListener{OnBufferReleased};

}  // namespace

void Everything(RowSpans& rows) {
  rows.fill(RowSpan{0, kPageWidth - 1});
}

void BufferPool::Free() {
  for (PageBuffer& b : buffers_) {
    if (b.buffer != nullptr) {
      wl_buffer_destroy(b.buffer);
    }
    b = PageBuffer{};
  }
  memory_.Free();
}

bool BufferPool::Make(wl_shm* shm, const BufferLayout& layout) {
  Free();
  const int stride = layout.width * 4;
  const std::size_t bytes = static_cast<std::size_t>(stride) * layout.height;
  // wl_shm takes sizes and offsets as signed 32-bit numbers: at 1920 by 1080, a buffer is 8294400
  // bytes and three are 24883200.
  if (bytes * kBuffers > static_cast<std::size_t>(INT32_MAX) || !memory_.Make(bytes * kBuffers)) {
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, memory_.fd, static_cast<std::int32_t>(memory_.bytes));
  for (int i = 0; i < kBuffers; ++i) {
    PageBuffer& b = buffers_[i];
    b.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(bytes * i), layout.width,
                                         layout.height, stride, WL_SHM_FORMAT_XRGB8888);
    // Skips the bars, counting in pixels: top 2, left 3 and width 326 start the page 655 pixels
    // in.
    b.pixels =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(memory_.pixels) + bytes * i) +
        static_cast<std::ptrdiff_t>(layout.top) * layout.width + layout.left;
    // The listener keeps this element's address, so the array must stay in place while the buffer
    // lives.
    wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    Everything(b.missing);
  }
  // The buffers keep the pool's memory alive on the compositor's side.
  wl_shm_pool_destroy(pool);
  return true;
}

PageBuffer* BufferPool::TakeFree(wl_display* display, wl_event_queue* queue) {
  const auto pick = [this]() -> PageBuffer* {
    PageBuffer* found = nullptr;
    for (PageBuffer& b : buffers_) {
      if (!b.busy && (found == nullptr || b.written > found->written)) {
        found = &b;
      }
    }
    return found;
  };
  wl_display_dispatch_queue_pending(display, queue);
  if (PageBuffer* b = pick()) {
    return b;
  }
  // The compositor's word may be waiting on the connection, unread: read it without waiting.
  if (wl_display_prepare_read_queue(display, queue) == 0) {
    pollfd connection{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&connection, 1, 0) == 1) {
      wl_display_read_events(display);
    } else {
      // A prepared read must end in a read or a cancel, or other threads reading this connection
      // could block.
      wl_display_cancel_read(display);
    }
  }
  wl_display_dispatch_queue_pending(display, queue);
  return pick();
}

}  // namespace standin::sdl
