// The page as a pixmap on the X server, scaled onto the window by RENDER with nearest-neighbour
// sampling. The pixmap is the memory this side converts the page's changed spans into, shared
// with the server (or, where the server shares no pixmaps, a pixmap of its own the spans are
// put into); the clip of the window's picture is set to them, in bands of rows, so that the
// server draws little more than what changed. At scale 1 the spans go straight onto the window
// instead, a plain put the server does at about half the cost of drawing through RENDER. A row
// sends one span, from its first changed pixel to its last: what leaving out the unchanged runs
// inside it would save in pixels, the server would spend on the more rects.
//
// The shared pixels may be drawn on again once the server has read them: each frame ends with a
// round trip to the server, as the frame's last request is done, the program sleeping for it.
// An event asked for with the put would wake the program a second time each frame, while it
// sleeps; one asked for as the next frame begins would wake the server twice, taking the
// program's core from it in the middle of the frame.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "sdl/environment_list.h"
#include "sdl/present/change_finder.h"
#include "sdl/present/colour_map.h"
#include "sdl/present/present_path.h"
#include "sdl/present/x11_server_sampling.h"
#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

namespace {

bool ChannelsOf8Bits(const XRenderPictFormat& format) {
  const XRenderDirectFormat& d = format.direct;
  return format.type == PictTypeDirect && format.depth == 24 && d.redMask == 0xFF &&
         d.greenMask == 0xFF && d.blueMask == 0xFF;
}

// Says why the server's scaling is not used, with QUILLMERE_STATS=1, once for the process.
void SayWhyNotScaled(const std::string& why) {
  static bool said = false;
  const char* stats = std::getenv("QUILLMERE_STATS");
  if (!said && stats != nullptr && std::strcmp(stats, "1") == 0) {
    std::fprintf(stderr, "standin: the X server does not scale the page: %s\n", why.c_str());
    said = true;
  }
}

// The page pixels a band of rows may hold that were not changed, at a scale: the slack through
// RENDER (kScaledClipSlackPixels, in screen pixels) in page pixels. A plain put at scale 1 pays
// little for a rect, and is sent every changed span as it is.
long BandSlackAt(int scale) {
  return scale == 1 ? 0 : kScaledClipSlackPixels / (static_cast<long>(scale) * scale);
}

bool attachRefused = false;

int OnAttachError(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

class ServerScaledPicture final : public PresentPath {
 public:
  ServerScaledPicture(SDL_Window* window, Display* display, Window drawable)
      : window_(window), display_(display), drawable_(drawable) {}
  ServerScaledPicture(const ServerScaledPicture&) = delete;
  ServerScaledPicture& operator=(const ServerScaledPicture&) = delete;
  ~ServerScaledPicture() override;

  // Shares the page's pixels with the server and makes the pictures, in `windowFormat` for the
  // window and `pageFormat` for the page; false, keeping nothing, where memory cannot be shared.
  bool Open(Visual* visual, XRenderPictFormat* windowFormat, XRenderPictFormat* pageFormat,
            int badPictureCode);

  const char* Description() const override { return "by the X server, scaled with RENDER"; }
  bool Show(const std::uint8_t* page, const ScreenColours& colours, bool whole) override;

 private:
  bool SharePixels(Visual* visual);
  void DropImage(char* memory);
  void SetPageSampling();
  void FillBlack(const PictureRect& rect);
  void PaintBars(bool withPicture);
  void Send(std::span<const PictureRect> bands);

  SDL_Window* const window_;
  Display* const display_;
  const Window drawable_;
  Picture onWindow_ = 0;  // the window, drawn on
  Pixmap pagePixmap_ = 0;
  Picture page_ = 0;  // the page's pixmap, scaled as it is drawn
  GC pageGc_ = nullptr;
  bool sharedPixmap_ = false;  // the pixmap's pixels are `image_`'s
  GC windowGc_ = nullptr;      // for puts onto the window at scale 1
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;  // the page's pixels in `segment_`, shared with the server
  int width_ = 0;            // the window's size when the picture was fitted
  int height_ = 0;
  PictureRect picture_;  // where the page lands on the window
  int scale_ = 0;
  ServerSampling sampling_;
  ColourMap colourMap_;
  // What changed between pages, at the page's own size, and the bands of rows it is sent in.
  ChangeFinder changes_;
  Bands bands_{0};
  std::array<XRectangle, kPageHeight> pageClip_{};  // what changed, in page pixels
  std::array<XRectangle, kPageHeight> clip_{};      // the same in window pixels
};

// Lets go of the image and of `memory` (its shared pixels, or null when it has none yet).
void ServerScaledPicture::DropImage(char* memory) {
  if (memory != nullptr) {
    shmdt(memory);
  }
  image_->data = nullptr;  // the shared memory's, not Xlib's to free
  XDestroyImage(image_);
  image_ = nullptr;
}

// The page's pixels as the server's depth-24 pixmaps hold them (32 bits each), in memory shared
// with the server; false where it cannot share memory with this process (another machine's
// display, say).
bool ServerScaledPicture::SharePixels(Visual* visual) {
  if (XShmQueryExtension(display_) == False) {
    return false;
  }
  image_ =
      XShmCreateImage(display_, visual, 24, ZPixmap, nullptr, &segment_, kPageWidth, kPageHeight);
  if (image_ == nullptr) {
    return false;
  }
  const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * kPageHeight;
  segment_.shmid = image_->bits_per_pixel == 32 ? shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600) : -1;
  void* memory = segment_.shmid >= 0 ? shmat(segment_.shmid, nullptr, 0) : nullptr;
  if (memory == nullptr || memory == reinterpret_cast<void*>(-1)) {
    if (segment_.shmid >= 0) {
      shmctl(segment_.shmid, IPC_RMID, nullptr);
    }
    DropImage(nullptr);
    return false;
  }
  segment_.shmaddr = image_->data = static_cast<char*>(memory);
  // A pixmap in the shared memory is the server's to write as well as to read.
  sharedPixmap_ = XShmPixmapFormat(display_) == ZPixmap &&
                  !ListedInEnvironment("QUILLMERE_X11_WITHOUT", "shared-pixmaps");
  segment_.readOnly = sharedPixmap_ ? False : True;
  attachRefused = false;
  const XErrorHandler previous = XSetErrorHandler(OnAttachError);
  XShmAttach(display_, &segment_);
  XSync(display_, False);
  XSetErrorHandler(previous);
  // Gone once both sides let go of it, whatever ends this process.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (attachRefused) {
    DropImage(segment_.shmaddr);
    return false;
  }
  return true;
}

bool ServerScaledPicture::Open(Visual* visual, XRenderPictFormat* windowFormat,
                               XRenderPictFormat* pageFormat, int badPictureCode) {
  if (!SharePixels(visual)) {
    return false;
  }
  // Drawn in this machine's byte order; the server swaps them if its own differs.
  image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  onWindow_ = XRenderCreatePicture(display_, drawable_, windowFormat, 0, nullptr);
  pagePixmap_ = sharedPixmap_ ? XShmCreatePixmap(display_, drawable_, segment_.shmaddr, &segment_,
                                                 kPageWidth, kPageHeight, 24)
                              : XCreatePixmap(display_, drawable_, kPageWidth, kPageHeight, 24);
  page_ = XRenderCreatePicture(display_, pagePixmap_, pageFormat, 0, nullptr);
  pageGc_ = XCreateGC(display_, pagePixmap_, 0, nullptr);
  windowGc_ = XCreateGC(display_, drawable_, 0, nullptr);
  XSetGraphicsExposures(display_, windowGc_, False);
  XRenderSetPictureFilter(display_, page_, FilterNearest, nullptr, 0);
  // Once another client destroys the window, the server frees this picture with it.
  Watched().picture = onWindow_;
  Watched().badPicture = badPictureCode;
  return true;
}

ServerScaledPicture::~ServerScaledPicture() {
  if (image_ == nullptr) {
    return;  // never opened
  }
  if (!ScreenWindowGone()) {
    XRenderFreePicture(display_, onWindow_);
  }
  Watched().picture = 0;
  Watched().badPicture = 0;
  XRenderFreePicture(display_, page_);
  XFreePixmap(display_, pagePixmap_);
  XFreeGC(display_, pageGc_);
  XFreeGC(display_, windowGc_);
  XShmDetach(display_, &segment_);
  DropImage(segment_.shmaddr);
  XSync(display_, False);
}

// Tells the server to sample the page as `sampling_` says: screen pixel (x, y) of the picture
// shows page pixel (x / scale, y / scale).
void ServerScaledPicture::SetPageSampling() {
  XTransform transform{};
  transform.matrix[0][0] = sampling_.step;
  transform.matrix[0][2] = sampling_.offset;
  transform.matrix[1][1] = sampling_.step;
  transform.matrix[1][2] = sampling_.offset;
  transform.matrix[2][2] = XDoubleToFixed(1.0);
  XRenderSetPictureTransform(display_, page_, &transform);
}

void ServerScaledPicture::FillBlack(const PictureRect& rect) {
  if (rect.empty()) {
    return;
  }
  const XRenderColor black{0, 0, 0, 0xFFFF};
  XRenderFillRectangle(display_, PictOpSrc, onWindow_, &black, rect.x, rect.y,
                       static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
}

// The whole window black but for the picture (all of it when `withPicture` is false).
void ServerScaledPicture::PaintBars(bool withPicture) {
  XRenderPictureAttributes unclipped{};
  unclipped.clip_mask = None;
  XRenderChangePicture(display_, onWindow_, CPClipMask, &unclipped);
  if (!withPicture) {
    FillBlack(PictureRect{0, 0, width_, height_});
    return;
  }
  for (const PictureRect& bar : BarsAround(picture_, width_, height_)) {
    FillBlack(bar);
  }
}

// The changed spans `bands` (page pixels) go up to the server, which draws them, and only
// them, onto the window.
void ServerScaledPicture::Send(std::span<const PictureRect> bands) {
  const PictureRect box = Bounds(bands);
  const auto width = static_cast<unsigned>(box.width);
  const auto height = static_cast<unsigned>(box.height);
  int count = 0;
  for (const PictureRect& band : bands) {
    pageClip_[count++] = XRectangle{static_cast<short>(band.x), static_cast<short>(band.y),
                                    static_cast<unsigned short>(band.width),
                                    static_cast<unsigned short>(band.height)};
  }
  if (scale_ == 1) {
    XSetClipRectangles(display_, windowGc_, picture_.x, picture_.y, pageClip_.data(), count,
                       YXBanded);
    XShmPutImage(display_, drawable_, windowGc_, image_, box.x, box.y, picture_.x + box.x,
                 picture_.y + box.y, width, height, False);
    return;
  }
  if (!sharedPixmap_) {
    XSetClipRectangles(display_, pageGc_, 0, 0, pageClip_.data(), count, YXBanded);
    XShmPutImage(display_, pagePixmap_, pageGc_, image_, box.x, box.y, box.x, box.y, width, height,
                 False);
  }
  const int s = scale_;
  for (int i = 0; i < count; ++i) {
    const XRectangle& r = pageClip_[i];
    clip_[i] = XRectangle{
        static_cast<short>(picture_.x + r.x * s), static_cast<short>(picture_.y + r.y * s),
        static_cast<unsigned short>(r.width * s), static_cast<unsigned short>(r.height * s)};
  }
  XRenderSetPictureClipRectangles(display_, onWindow_, 0, 0, clip_.data(), count);
  XRenderComposite(display_, PictOpSrc, page_, None, onWindow_, box.x * s, box.y * s, 0, 0,
                   picture_.x + box.x * s, picture_.y + box.y * s, width * s, height * s);
}

bool ServerScaledPicture::Show(const std::uint8_t* page, const ScreenColours& colours, bool whole) {
  whole = colourMap_.UpdateToXrgb(colours) || whole;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width != width_ || height != height_) {
    std::string whyNot;
    scale_ = ServerScaleFor(width, height, picture_, sampling_, whyNot);
    if (scale_ == 0) {
      SayWhyNotScaled(whyNot);
      return false;
    }
    width_ = width;
    height_ = height;
    SetPageSampling();
    bands_ = Bands(BandSlackAt(scale_));
    whole = true;
  }
  if (whole) {
    PaintBars(page != nullptr);
    changes_.Invalidate();
  }
  if (page != nullptr) {
    auto* pixels = reinterpret_cast<std::uint8_t*>(image_->data);
    bands_.Clear();
    for (const ChangedSpan& span : changes_.Find(page)) {
      const std::uint8_t* in = page + static_cast<std::ptrdiff_t>(span.row) * kPageWidth;
      auto* out = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(span.row) *
                                                                image_->bytes_per_line);
      colourMap_.Expand(in, span.first, span.last, out);
      bands_.Add(span.first, span.last + 1, span.row, span.row + 1);
    }
    if (!bands_.Rects().empty()) {
      Send(bands_.Rects());
      // Done with the shared pixels before they are drawn on again.
      XSync(display_, False);
      return true;
    }
  }
  // What else was asked goes when the program waits for the next frame (connection_wait.cpp).
  return true;
}

}  // namespace

std::unique_ptr<PresentPath> OpenServerScaledPicture(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  if (x.display == nullptr) {
    return nullptr;
  }
  int eventBase = 0;
  int errorBase = 0;
  XWindowAttributes attributes{};
  if (XRenderQueryExtension(x.display, &eventBase, &errorBase) == False ||
      XGetWindowAttributes(x.display, x.window, &attributes) == 0) {
    return nullptr;
  }
  XRenderPictFormat* windowFormat = XRenderFindVisualFormat(x.display, attributes.visual);
  XRenderPictFormat* pageFormat = XRenderFindStandardFormat(x.display, PictStandardRGB24);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  PictureRect picture;
  ServerSampling sampling;
  std::string whyNot;
  if (windowFormat == nullptr || pageFormat == nullptr || !ChannelsOf8Bits(*windowFormat)) {
    return nullptr;
  }
  if (ServerScaleFor(width, height, picture, sampling, whyNot) == 0) {
    SayWhyNotScaled(whyNot);
    return nullptr;
  }
  auto path = std::make_unique<ServerScaledPicture>(window, x.display, x.window);
  if (!path->Open(attributes.visual, windowFormat, pageFormat, errorBase + BadPicture)) {
    return nullptr;
  }
  return path;
}

}  // namespace standin::sdl
