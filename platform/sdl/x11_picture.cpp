// The page as a pixmap on the X server, scaled onto the window by RENDER with nearest-neighbour
// sampling. The page's changed spans go up through memory shared with the server, the clip of
// the window's picture set to them, so that the server draws only what changed.
#include "sdl/x11_picture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/shm.h>

#include <array>
#include <bit>
#include <span>

#include "sdl/page_scaler.h"
#include "sdl/x11_guard.h"

namespace standin::sdl {

namespace {

// Beyond this the server's sampling, in 16.16 fixed point, could put a screen pixel in the
// neighbouring page pixel's block at the far edge of the picture.
constexpr int kLargestScale = 8;

struct XPicture {
  SDL_Window* window = nullptr;
  Display* display = nullptr;
  Window drawable = 0;
  Picture onWindow = 0;  // the window, drawn on
  Pixmap pagePixmap = 0;
  Picture page = 0;  // the page's pixmap, scaled as it is drawn
  GC pageGc = nullptr;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;    // the page's pixels in `segment`, shared with the server
  unsigned long lastPut = 0;  // the request that sent them last, until the server is past it
  int width = 0;              // the window's size when the picture was fitted
  int height = 0;
  PictureRect picture;  // where the page lands on the window
  int scale = 0;
  std::array<XRectangle, kPageHeight> clip{};  // what changed, in window pixels
};

XPicture x;

// Finds what changed between pages and converts it into the shared pixels at the page's own
// size. The bands it gives are the spans that changed, row by row: the server draws nothing
// else, and every extra band costs it only a box in the clip.
PageScaler changes(0);

bool ChannelsOf8Bits(const XRenderPictFormat& format) {
  const XRenderDirectFormat& d = format.direct;
  return format.type == PictTypeDirect && format.depth == 24 && d.redMask == 0xFF &&
         d.greenMask == 0xFF && d.blueMask == 0xFF;
}

// The scale for a window of this size, or 0 when the page would not land on it whole.
int ScaleFor(int width, int height, PictureRect& picture) {
  picture = FitPicture(width, height);
  if (picture.empty() || picture.width % kPageWidth != 0) {
    return 0;
  }
  const int scale = picture.width / kPageWidth;
  return scale <= kLargestScale ? scale : 0;
}

bool attachRefused = false;

int OnAttachError(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

// Lets go of the image and of `memory` (its shared pixels, or null when it has none yet).
void DropImage(char* memory) {
  if (memory != nullptr) {
    shmdt(memory);
  }
  x.image->data = nullptr;  // the shared memory's, not Xlib's to free
  XDestroyImage(x.image);
  x.image = nullptr;
}

// The page's pixels as the server's depth-24 pixmaps hold them (32 bits each), in memory shared
// with the server; false where it cannot share memory with this process (another machine's
// display, say).
bool SharePixels(Display* display, Visual* visual) {
  if (XShmQueryExtension(display) == False) {
    return false;
  }
  x.image =
      XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &x.segment, kPageWidth, kPageHeight);
  if (x.image == nullptr) {
    return false;
  }
  const std::size_t bytes = static_cast<std::size_t>(x.image->bytes_per_line) * kPageHeight;
  x.segment.shmid =
      x.image->bits_per_pixel == 32 ? shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600) : -1;
  void* memory = x.segment.shmid >= 0 ? shmat(x.segment.shmid, nullptr, 0) : nullptr;
  if (memory == nullptr || memory == reinterpret_cast<void*>(-1)) {
    if (x.segment.shmid >= 0) {
      shmctl(x.segment.shmid, IPC_RMID, nullptr);
    }
    DropImage(nullptr);
    return false;
  }
  x.segment.shmaddr = x.image->data = static_cast<char*>(memory);
  x.segment.readOnly = True;
  attachRefused = false;
  const XErrorHandler previous = XSetErrorHandler(OnAttachError);
  XShmAttach(display, &x.segment);
  XSync(display, False);
  XSetErrorHandler(previous);
  // Gone once both sides let go of it, whatever ends this process.
  shmctl(x.segment.shmid, IPC_RMID, nullptr);
  if (attachRefused) {
    DropImage(x.segment.shmaddr);
    return false;
  }
  return true;
}

void FreePixels() {
  XShmDetach(x.display, &x.segment);
  DropImage(x.segment.shmaddr);
}

// The shared pixels are about to be drawn on: the server must have read what was sent last.
// Its answer to that request comes as an event, which Xlib has normally read long before.
void AwaitLastPut() {
  if (x.lastPut != 0 && LastKnownRequestProcessed(x.display) < x.lastPut) {
    XSync(x.display, False);
  }
  x.lastPut = 0;
}

// Tells the server to sample the page at this scale: screen pixel (x, y) of the picture shows
// page pixel (x / scale, y / scale).
void SetPageScale(int scale) {
  XTransform transform{};
  const XFixed step = XDoubleToFixed(1.0 / scale);
  transform.matrix[0][0] = step;
  transform.matrix[1][1] = step;
  transform.matrix[2][2] = XDoubleToFixed(1.0);
  XRenderSetPictureTransform(x.display, x.page, &transform);
}

void FillBlack(int left, int top, int width, int height) {
  if (width <= 0 || height <= 0) {
    return;
  }
  const XRenderColor black{0, 0, 0, 0xFFFF};
  XRenderFillRectangle(x.display, PictOpSrc, x.onWindow, &black, left, top,
                       static_cast<unsigned>(width), static_cast<unsigned>(height));
}

// The whole window black but for the picture (all of it when `withPicture` is false).
void PaintBars(bool withPicture) {
  XRenderPictureAttributes unclipped{};
  unclipped.clip_mask = None;
  XRenderChangePicture(x.display, x.onWindow, CPClipMask, &unclipped);
  const PictureRect& p = x.picture;
  if (!withPicture) {
    FillBlack(0, 0, x.width, x.height);
    return;
  }
  FillBlack(0, 0, x.width, p.y);
  FillBlack(0, p.y + p.height, x.width, x.height - p.y - p.height);
  FillBlack(0, p.y, p.x, p.height);
  FillBlack(p.x + p.width, p.y, x.width - p.x - p.width, p.height);
}

// The changed spans `bands` (page pixels) go up to the server, which draws them, and only them,
// onto the window.
void Send(std::span<const PictureRect> bands) {
  const PictureRect box = Bounds(bands);
  x.lastPut = NextRequest(x.display);
  XShmPutImage(x.display, x.pagePixmap, x.pageGc, x.image, box.x, box.y, box.x, box.y,
               static_cast<unsigned>(box.width), static_cast<unsigned>(box.height), True);
  const int s = x.scale;
  int count = 0;
  for (const PictureRect& band : bands) {
    x.clip[count++] = XRectangle{
        static_cast<short>(x.picture.x + band.x * s), static_cast<short>(x.picture.y + band.y * s),
        static_cast<unsigned short>(band.width * s), static_cast<unsigned short>(band.height * s)};
  }
  XRenderSetPictureClipRectangles(x.display, x.onWindow, 0, 0, x.clip.data(), count);
  XRenderComposite(x.display, PictOpSrc, x.page, None, x.onWindow, box.x * s, box.y * s, 0, 0,
                   x.picture.x + box.x * s, x.picture.y + box.y * s,
                   static_cast<unsigned>(box.width * s), static_cast<unsigned>(box.height * s));
}

}  // namespace

bool OpenXPicture(SDL_Window* window) {
  if (x.window != nullptr) {
    return true;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  Display* display = info.info.x11.display;
  int eventBase = 0;
  int errorBase = 0;
  XWindowAttributes attributes{};
  if (XRenderQueryExtension(display, &eventBase, &errorBase) == False ||
      XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) {
    return false;
  }
  XRenderPictFormat* windowFormat = XRenderFindVisualFormat(display, attributes.visual);
  XRenderPictFormat* pageFormat = XRenderFindStandardFormat(display, PictStandardRGB24);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  PictureRect picture;
  if (windowFormat == nullptr || pageFormat == nullptr || !ChannelsOf8Bits(*windowFormat) ||
      ScaleFor(width, height, picture) == 0 || !SharePixels(display, attributes.visual)) {
    return false;
  }
  // Drawn in this machine's byte order; the server swaps them if its own differs.
  x.image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  changes.Resize(kPageWidth, kPageHeight);
  x.window = window;
  x.display = display;
  x.drawable = info.info.x11.window;
  x.onWindow = XRenderCreatePicture(display, x.drawable, windowFormat, 0, nullptr);
  x.pagePixmap = XCreatePixmap(display, x.drawable, kPageWidth, kPageHeight, 24);
  x.page = XRenderCreatePicture(display, x.pagePixmap, pageFormat, 0, nullptr);
  x.pageGc = XCreateGC(display, x.pagePixmap, 0, nullptr);
  XRenderSetPictureFilter(display, x.page, FilterNearest, nullptr, 0);
  // Once another client destroys the window, the server frees this picture with it.
  WatchWindowPicture(x.onWindow, errorBase + BadPicture);
  return true;
}

void CloseXPicture() {
  if (x.window == nullptr) {
    return;
  }
  if (!ScreenWindowGone()) {
    XRenderFreePicture(x.display, x.onWindow);
  }
  WatchWindowPicture(0, 0);
  XRenderFreePicture(x.display, x.page);
  XFreePixmap(x.display, x.pagePixmap);
  XFreeGC(x.display, x.pageGc);
  FreePixels();
  XSync(x.display, False);
  x = XPicture{};
}

bool XPictureOpen() {
  return x.window != nullptr;
}

bool ShowOnXPicture(const std::uint8_t* page, const std::uint32_t* colours, bool all) {
  if (x.window == nullptr) {
    return false;
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(x.window, &width, &height);
  if (width != x.width || height != x.height) {
    x.scale = ScaleFor(width, height, x.picture);
    if (x.scale == 0) {
      CloseXPicture();
      return false;
    }
    x.width = width;
    x.height = height;
    SetPageScale(x.scale);
    all = true;
  }
  if (all) {
    PaintBars(page != nullptr);
    changes.Invalidate();
  }
  if (page != nullptr) {
    AwaitLastPut();
    auto* pixels = reinterpret_cast<std::uint32_t*>(x.image->data);
    const std::span<const PictureRect> bands =
        changes.ScalePage(page, colours, pixels, x.image->bytes_per_line);
    if (!bands.empty()) {
      Send(bands);
    }
  }
  // The server starts on it now, while this side sleeps until the next frame.
  XFlush(x.display);
  return true;
}

}  // namespace standin::sdl
