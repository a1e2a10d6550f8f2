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
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "sdl/present/change_finder.h"
#include "sdl/present/colour_map.h"
#include "sdl/present/present_path.h"
#include "sdl/present/wayland_buffer_layout.h"
#include "sdl/present/wayland_buffer_pool.h"
#include "sdl/wayland/scaling_globals.h"
#include "viewporter-client-protocol.h"

namespace standin::sdl {

namespace {

// damage_buffer, which says what changed in the buffer's own pixels whatever the scale, came
// with this version of wl_surface.
constexpr std::uint32_t kDamageBufferVersion = 4;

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
  void Write(PageBuffer& target, const std::uint8_t* page);
  void Commit(PageBuffer& target);

  SDL_Window* const window_;
  wl_display* const display_;
  wl_surface* const surface_;  // the window's, SDL's
  ScalingGlobals globals_;
  wp_viewport* viewport_ = nullptr;
  BufferPool buffers_;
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
  buffers_.Free();
  ReleaseScalingGlobals(display_, globals_);
}

bool CompositorScaledPicture::Open(std::string& whyNot) {
  if (!BindScalingGlobals(display_, globals_)) {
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

// Buffers and the viewport for a window of this size; false, keeping none, where the page
// would not land on it at a whole-number scale.
bool CompositorScaledPicture::FitWindow(int width, int height) {
  buffers_.Free();
  width_ = 0;
  height_ = 0;
  layout_ = LayoutFor(width, height, globals_.filtersScaling);
  if (layout_.scale == 0 || !buffers_.Make(globals_.shm, layout_)) {
    return false;
  }
  wp_viewport_set_source(viewport_, layout_.sourceX, layout_.sourceY, layout_.sourceWidth,
                         layout_.sourceHeight);
  wp_viewport_set_destination(viewport_, width, height);
  width_ = width;
  height_ = height;
  return true;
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
  wl_surface_attach(surface_, target.buffer, 0, 0);
  if (damageAll_) {
    damage_.fill(RowSpan{});
    wl_surface_damage_buffer(surface_, 0, 0, layout_.width, layout_.height);
  } else {
    damageRects_.Clear();
    for (int r = 0; r < kPageHeight; ++r) {
      if (!damage_[r].empty()) {
        damageRects_.Add(damage_[r].first, damage_[r].last + 1, r, r + 1);
        damage_[r] = RowSpan{};
      }
    }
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
      for (PageBuffer& b : buffers_.buffers()) {
        Everything(b.missing);
      }
    }
  }
  if (!black_) {
    for (const ChangedSpan& span : changes_.Find(page)) {
      damage_[span.row].Join(span.first, span.last);
      damaged_ = true;
      for (PageBuffer& b : buffers_.buffers()) {
        b.missing[span.row].Join(span.first, span.last);
      }
    }
  }
  if (!damaged_ && !damageAll_) {
    return true;  // what is shown is what is wanted
  }
  PageBuffer* target = buffers_.TakeFree(display_, globals_.queue);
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
