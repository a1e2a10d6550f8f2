// The page scaled by the compositor itself: the window's surface shows a shared-memory buffer of
// the page with its bars at 1/scale of the window's size, and wp_viewporter asks the compositor
// to draw it at the window's size. Each frame only the rows that changed are written into a
// buffer the compositor has let go of, and only they are committed as damage; the frames come
// when the program's own timer says, with no frame callbacks.
//
// The buffer goes on the window's own surface rather than on a subsurface of it, though SDL
// keeps that surface for its shell and input: a compositor may draw a subsurface through its
// parent's transform, and weston then samples it bilinearly, blurring a scaled page, where it
// samples a window's own surface at the nearest pixel. SDL attaches nothing to this surface
// while it has no renderer, and asks for a viewport of its own only for a full-screen mode
// emulated at another size or a high-DPI window on a fractional scale, neither of which the
// screen window is.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "sdl/environment_list.h"
#include "sdl/present/change_finder.h"
#include "sdl/present/present_path.h"
#include "sdl/present/surface_drawing.h"
#include "sdl/wayland/wayland_desktop.h"
#include "viewporter-client-protocol.h"

namespace standin::sdl {

namespace {

// damage_buffer, which says what changed in the buffer's own pixels whatever the scale, came
// with this version of wl_surface.
constexpr std::uint32_t kDamageBufferVersion = 4;
// The compositor keeps the buffer it shows until it has another; a third covers one that is
// slow to let go of the one before.
constexpr int kBuffers = 3;
// Past this, the viewport's source size in 1/256 of a pixel could land a screen pixel in the
// neighbouring page pixel.
constexpr int kLargestScale = 64;

// The globals this needs, bound on a queue of our own so that SDL never dispatches their events.
struct Globals {
  wl_shm* shm = nullptr;
  wp_viewporter* viewporter = nullptr;
  // The compositor samples what it scales with linear filtering, so every page pixel's edges
  // would bleed: mutter, known by the GTK shell it offers. The page is then drawn at the
  // window's size here, and the compositor scales nothing.
  bool filtersScaling = false;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto& g = *static_cast<Globals*>(data);
  // A compositor without it, as far as the program is concerned.
  if (ListedInEnvironment("QUILLMERE_WAYLAND_WITHOUT", interface)) {
    return;
  }
  const auto bind = [&](const wl_interface* kind, std::uint32_t wanted) {
    return wl_registry_bind(registry, name, kind, std::min(version, wanted));
  };
  g.filtersScaling |= std::strcmp(interface, "gtk_shell1") == 0;
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && g.shm == nullptr) {
    g.shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && g.viewporter == nullptr) {
    g.viewporter = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
  }
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

// Shared memory of `bytes` bytes for the compositor, mapped here too; -1 and null when there is
// none to be had.
struct SharedMemory {
  int fd = -1;
  void* pixels = nullptr;
  std::size_t bytes = 0;

  // Zero-filled: black in XRGB.
  bool Make(std::size_t size) {
    fd = memfd_create("quillmere-picture", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
      Free();
      return false;
    }
    pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
      pixels = nullptr;
      Free();
      return false;
    }
    bytes = size;
    return true;
  }
  void Free() {
    if (pixels != nullptr) {
      munmap(pixels, bytes);
    }
    if (fd >= 0) {
      close(fd);
    }
    *this = SharedMemory{};
  }
};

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

void Everything(RowSpans& rows) {
  rows.fill(RowSpan{0, kPageWidth - 1});
}

// Where the page lies in a buffer for a window of some size, and the part of the buffer the
// viewport shows: the page at `left`, `top`, whole buffer pixels, and the window showing the
// buffer from (sourceX, sourceY) on, in 1/256 of a buffer pixel, `scale` screen pixels a buffer
// pixel. Drawn here at the window's size, the buffer is the window's, each page pixel `drawn`
// buffer pixels wide and high, and the viewport shows it whole at scale 1.
struct BufferLayout {
  int width = 0;  // the buffer's size
  int height = 0;
  int left = 0;
  int top = 0;
  wl_fixed_t sourceX = 0;
  wl_fixed_t sourceY = 0;
  wl_fixed_t sourceWidth = 0;
  wl_fixed_t sourceHeight = 0;
  int scale = 0;
  int drawn = 1;
};

// The layout for a window of this size, scaled by the compositor or, `drawnHere`, drawn at the
// window's size; a zero scale where the page would not land on it at a whole-number scale.
BufferLayout LayoutFor(int windowWidth, int windowHeight, bool drawnHere) {
  BufferLayout l;
  const PictureRect picture = FitPicture(windowWidth, windowHeight);
  if (picture.empty() || picture.width % kPageWidth != 0 ||
      picture.width / kPageWidth > kLargestScale) {
    return l;
  }
  if (drawnHere) {
    l.width = windowWidth;
    l.height = windowHeight;
    l.left = picture.x;
    l.top = picture.y;
    l.sourceWidth = wl_fixed_from_int(windowWidth);
    l.sourceHeight = wl_fixed_from_int(windowHeight);
    l.scale = 1;
    l.drawn = picture.width / kPageWidth;
    return l;
  }
  const int s = picture.width / kPageWidth;
  // Screen column x shows buffer column floor(sourceX + (x + 0.5) / s); the page's first column
  // lands on picture.x when sourceX = left - picture.x / s, which is in [0, 1). The size shown
  // is rounded down, so that it never reaches past the buffer; the rounding moves no pixel by
  // more than 1/128 of a buffer pixel, and the nearest lies (1/2)/s away.
  const auto fit = [s](int place, int window, int& at, wl_fixed_t& source, wl_fixed_t& shown,
                       int& size) {
    at = (place + s - 1) / s;
    source = wl_fixed_from_double(at - static_cast<double>(place) / s);
    shown = static_cast<wl_fixed_t>(std::floor(256.0 * window / s));
    size = (source + shown + 255) / 256;
  };
  fit(picture.x, windowWidth, l.left, l.sourceX, l.sourceWidth, l.width);
  fit(picture.y, windowHeight, l.top, l.sourceY, l.sourceHeight, l.height);
  l.scale = s;
  return l;
}

// A buffer of the window's layout and what it still lacks of the page last found.
struct PageBuffer {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  bool busy = false;          // the compositor may read it: attached and not let go of yet
  std::uint64_t written = 0;  // when it was last written, in pages written
  RowSpans missing;           // page rows changed since it was last written
};

void OnBufferReleased(void* data, wl_buffer*) {
  static_cast<PageBuffer*>(data)->busy = false;
}

const wl_buffer_listener kBufferListener{OnBufferReleased};

class CompositorScaledPicture final : public PresentPath {
 public:
  CompositorScaledPicture(SDL_Window* window, wl_display* display, wl_surface* surface)
      : window_(window), display_(display), surface_(surface) {}
  CompositorScaledPicture(const CompositorScaledPicture&) = delete;
  CompositorScaledPicture& operator=(const CompositorScaledPicture&) = delete;
  ~CompositorScaledPicture() override;

  // Binds the globals and makes the viewport and the buffers; false with the reason in `whyNot`
  // when the compositor lacks what this needs, or false alone when it fails otherwise.
  bool Open(std::string& whyNot);

  const char* Description() const override {
    return globals_.filtersScaling
               ? "to the compositor at the window's size (it filters what it scales)"
               : "by the compositor, scaled with wp_viewporter";
  }
  bool Show(const std::uint8_t* page, const ScreenColours& colours, bool whole) override;

 private:
  bool FitWindow(int width, int height);
  void FreeBuffers();
  PageBuffer* FreeBuffer();
  void Write(PageBuffer& target, const std::uint8_t* page);
  void Commit(PageBuffer& target);

  SDL_Window* const window_;
  wl_display* const display_;
  wl_surface* const surface_;  // the window's, SDL's
  wl_event_queue* queue_ = nullptr;
  wl_registry* registry_ = nullptr;
  Globals globals_;
  wp_viewport* viewport_ = nullptr;
  SharedMemory memory_;  // the buffers' pixels
  std::array<PageBuffer, kBuffers> buffers_{};
  std::uint64_t pagesWritten_ = 0;
  int width_ = 0;  // the window's size the buffers were made for
  int height_ = 0;
  BufferLayout layout_;
  ColourMap colourMap_;
  std::array<std::uint32_t, kPageWidth> pageRow_{};  // a page row in XRGB, to widen
  ChangeFinder changes_;
  bool black_ = false;      // the page is shown black, there being none
  RowSpans damage_{};       // page rows changed since the last commit
  bool damaged_ = false;    // any of them
  bool damageAll_ = false;  // the whole buffer, bars too, since the last commit
  Bands damageRects_{0};
};

CompositorScaledPicture::~CompositorScaledPicture() {
  if (viewport_ != nullptr) {
    // The window's surface is left as SDL made it, with no buffer and no scaling, for whatever
    // draws on it next.
    wp_viewport_destroy(viewport_);
    wl_surface_attach(surface_, nullptr, 0, 0);
    wl_surface_commit(surface_);
  }
  FreeBuffers();
  if (globals_.viewporter != nullptr) {
    wp_viewporter_destroy(globals_.viewporter);
  }
  if (globals_.shm != nullptr) {
    wl_shm_destroy(globals_.shm);
  }
  if (registry_ != nullptr) {
    wl_registry_destroy(registry_);
  }
  if (queue_ != nullptr) {
    // Whatever the compositor still says of these objects goes nowhere.
    wl_display_flush(display_);
    wl_event_queue_destroy(queue_);
  }
}

bool CompositorScaledPicture::Open(std::string& whyNot) {
  queue_ = wl_display_create_queue(display_);
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  if (queue_ == nullptr || wrapped == nullptr) {
    if (wrapped != nullptr) {
      wl_proxy_wrapper_destroy(wrapped);
    }
    return false;
  }
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue_);
  registry_ = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  if (registry_ == nullptr ||
      wl_registry_add_listener(registry_, &kRegistryListener, &globals_) != 0 ||
      wl_display_roundtrip_queue(display_, queue_) < 0) {
    return false;
  }
  const char* missing =
      globals_.viewporter == nullptr ? "wp_viewporter"
      : globals_.shm == nullptr      ? "wl_shm"
      : wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) < kDamageBufferVersion
          ? "wl_compositor of version 4 (damage in buffer pixels)"
          : nullptr;
  if (missing != nullptr) {
    whyNot = std::string("the compositor offers no ") + missing + " to scale them itself";
    return false;
  }
  viewport_ = wp_viewporter_get_viewport(globals_.viewporter, surface_);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return FitWindow(width, height);
}

void CompositorScaledPicture::FreeBuffers() {
  for (PageBuffer& b : buffers_) {
    if (b.buffer != nullptr) {
      wl_buffer_destroy(b.buffer);
    }
    b = PageBuffer{};
  }
  memory_.Free();
}

// Buffers and the viewport for a window of this size; false, keeping none, where the page
// would not land on it at a whole-number scale.
bool CompositorScaledPicture::FitWindow(int width, int height) {
  FreeBuffers();
  width_ = 0;
  height_ = 0;
  layout_ = LayoutFor(width, height, globals_.filtersScaling);
  if (layout_.scale == 0) {
    return false;
  }
  const int stride = layout_.width * 4;
  const std::size_t bytes = static_cast<std::size_t>(stride) * layout_.height;
  if (bytes * kBuffers > static_cast<std::size_t>(INT32_MAX) || !memory_.Make(bytes * kBuffers)) {
    return false;
  }
  wl_shm_pool* pool =
      wl_shm_create_pool(globals_.shm, memory_.fd, static_cast<std::int32_t>(memory_.bytes));
  for (int i = 0; i < kBuffers; ++i) {
    PageBuffer& b = buffers_[i];
    b.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(bytes * i), layout_.width,
                                         layout_.height, stride, WL_SHM_FORMAT_XRGB8888);
    b.pixels =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(memory_.pixels) + bytes * i) +
        static_cast<std::ptrdiff_t>(layout_.top) * layout_.width + layout_.left;
    wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    Everything(b.missing);
  }
  wl_shm_pool_destroy(pool);
  wp_viewport_set_source(viewport_, layout_.sourceX, layout_.sourceY, layout_.sourceWidth,
                         layout_.sourceHeight);
  wp_viewport_set_destination(viewport_, width, height);
  width_ = width;
  height_ = height;
  return true;
}

// The buffer to write the next page into: free, and of those the one written last, which lacks
// the least. Null while the compositor holds them all.
PageBuffer* CompositorScaledPicture::FreeBuffer() {
  const auto pick = [this]() -> PageBuffer* {
    PageBuffer* found = nullptr;
    for (PageBuffer& b : buffers_) {
      if (!b.busy && (found == nullptr || b.written > found->written)) {
        found = &b;
      }
    }
    return found;
  };
  wl_display_dispatch_queue_pending(display_, queue_);
  if (PageBuffer* b = pick()) {
    return b;
  }
  // The compositor's word may be waiting on the connection, unread: read it without waiting.
  if (wl_display_prepare_read_queue(display_, queue_) == 0) {
    pollfd connection{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&connection, 1, 0) == 1) {
      wl_display_read_events(display_);
    } else {
      wl_display_cancel_read(display_);
    }
  }
  wl_display_dispatch_queue_pending(display_, queue_);
  return pick();
}

// Brings `target` up to `page` (black while there is none) in the rows it lacks.
void CompositorScaledPicture::Write(PageBuffer& target, const std::uint8_t* page) {
  for (int r = 0; r < kPageHeight; ++r) {
    RowSpan& span = target.missing[r];
    if (span.empty()) {
      continue;
    }
    const int d = layout_.drawn;
    std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(r) * d * layout_.width;
    // The page's own row first, then, drawn here, each pixel widened and the row repeated.
    std::uint32_t* row = d == 1 ? out : pageRow_.data();
    if (black_) {
      std::fill(row + span.first, row + span.last + 1, 0u);
    } else {
      colourMap_.Expand(page + static_cast<std::ptrdiff_t>(r) * kPageWidth, span.first, span.last,
                        row);
    }
    if (d > 1) {
      for (int x = span.first; x <= span.last; ++x) {
        std::fill_n(out + static_cast<std::ptrdiff_t>(x) * d, d, row[x]);
      }
      const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(span.first) * d;
      const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(span.last - span.first + 1) * d;
      for (int copy = 1; copy < d; ++copy) {
        std::copy_n(out + from, count,
                    out + from + static_cast<std::ptrdiff_t>(copy) * layout_.width);
      }
    }
    span = RowSpan{};
  }
}

// Shows `target` with the rows changed since the last commit as its damage.
void CompositorScaledPicture::Commit(PageBuffer& target) {
  damageRects_.Clear();
  for (int r = 0; r < kPageHeight; ++r) {
    if (!damage_[r].empty()) {
      damageRects_.Add(damage_[r].first, damage_[r].last + 1, r, r + 1);
      damage_[r] = RowSpan{};
    }
  }
  wl_surface_attach(surface_, target.buffer, 0, 0);
  if (damageAll_) {
    wl_surface_damage_buffer(surface_, 0, 0, layout_.width, layout_.height);
  } else {
    for (const PictureRect& rect : damageRects_.Rects()) {
      const int d = layout_.drawn;
      wl_surface_damage_buffer(surface_, layout_.left + rect.x * d, layout_.top + rect.y * d,
                               rect.width * d, rect.height * d);
    }
  }
  wl_surface_commit(surface_);
  damageAll_ = false;
  damaged_ = false;
  target.busy = true;
}

bool CompositorScaledPicture::Show(const std::uint8_t* page, const ScreenColours& colours,
                                   bool whole) {
  whole = colourMap_.UpdateToXrgb(colours) || whole;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width != width_ || height != height_) {
    if (!FitWindow(width, height)) {
      return false;
    }
    whole = true;  // new buffers, black, bars and all, that lack the whole page
  }
  damageAll_ = damageAll_ || whole;
  const bool black = page == nullptr;
  if (whole || black != black_) {
    changes_.Invalidate();
    black_ = black;
    if (black_) {
      // No page: the picture is black too, written once into each buffer.
      Everything(damage_);
      damaged_ = true;
      for (PageBuffer& b : buffers_) {
        Everything(b.missing);
      }
    }
  }
  if (!black_) {
    for (const ChangedSpan& span : changes_.Find(page)) {
      damage_[span.row].Join(span.first, span.last);
      damaged_ = true;
      for (PageBuffer& b : buffers_) {
        b.missing[span.row].Join(span.first, span.last);
      }
    }
  }
  if (!damaged_ && !damageAll_) {
    return true;  // what is shown is what is wanted
  }
  PageBuffer* target = FreeBuffer();
  if (target == nullptr) {
    return true;  // the rows wait in what each buffer lacks, and in the damage
  }
  Write(*target, page);
  target->written = ++pagesWritten_;
  Commit(*target);
  // The compositor starts on it now, while this side sleeps until the next frame.
  wl_display_flush(display_);
  return true;
}

}  // namespace

std::unique_ptr<PresentPath> OpenCompositorScaledPicture(SDL_Window* window, std::string& whyNot) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
      info.info.wl.display == nullptr || info.info.wl.surface == nullptr) {
    return nullptr;
  }
  auto path =
      std::make_unique<CompositorScaledPicture>(window, info.info.wl.display, info.info.wl.surface);
  if (!path->Open(whyNot)) {
    return nullptr;
  }
  return path;
}

}  // namespace standin::sdl
