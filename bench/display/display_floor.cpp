// No more than the X server must do to show the effect full-screen: a plain X client that runs
// the effect at 50 frames a second and hands the server only the screen pixels that changed,
// already scaled, from shared memory, in one request a frame clipped to those pixels (runs of
// them, short gaps taken in). What this client spends is not the question (run_display_bench.sh
// reads the server's share beside it); it prints the frames shown and the pixels sent against those
// that changed.
//
// Usage: display_floor [SECONDS]   (10 unless given; the images from the current directory)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "effect/effect_state.h"
#include "effect/lighting_palette.h"

namespace {

constexpr int kWidth = kScreenWidth;
constexpr int kHeight = kScreenHeight;
constexpr long kTickNs = 20'000'000;
// Changed pixels this close together in a row go in one rect: a box costs the server more than
// a few pixels do.
constexpr int kJoinGap = 4;

void AddNs(timespec& t, long ns) {
  t.tv_nsec += ns;
  while (t.tv_nsec >= 1'000'000'000) {
    t.tv_nsec -= 1'000'000'000;
    ++t.tv_sec;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const EffectStartResult started = StartEffect();
  if (!started.ok()) {
    std::fprintf(stderr, "display_floor: %s\n", DescribeStartFailure(started).c_str());
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || XShmQueryExtension(display) == False) {
    std::fprintf(stderr, "display_floor: no X display with shared memory\n");
    return 1;
  }
  const int screenNumber = DefaultScreen(display);
  const int screenWidth = DisplayWidth(display, screenNumber);
  const int screenHeight = DisplayHeight(display, screenNumber);
  const int scale = std::min(screenWidth / kWidth, screenHeight / kHeight);
  if (scale < 1 || DefaultDepth(display, screenNumber) != 24) {
    std::fprintf(stderr, "display_floor: needs a 24-bit screen of at least 640 x 480\n");
    return 1;
  }
  const int left = (screenWidth - kWidth * scale) / 2;
  const int top = (screenHeight - kHeight * scale) / 2;

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, screenNumber);
  const Window window = XCreateWindow(
      display, RootWindow(display, screenNumber), 0, 0, static_cast<unsigned>(screenWidth),
      static_cast<unsigned>(screenHeight), 0, 24, InputOutput, DefaultVisual(display, screenNumber),
      CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  XSetGraphicsExposures(display, gc, False);

  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screenNumber), 24, ZPixmap, nullptr, &segment,
                      static_cast<unsigned>(screenWidth), static_cast<unsigned>(screenHeight));
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * screenHeight,
             IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = True;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);

  std::array<PaletteEntry, kPaletteSize> ramp{};
  BuildLightingPalette(ramp.data());
  std::array<std::uint32_t, kPaletteSize> colours{};
  for (int i = 0; i < kPaletteSize; ++i) {
    colours[i] =
        (std::uint32_t{ramp[i].red} << 16) | (std::uint32_t{ramp[i].green} << 8) | ramp[i].blue;
  }
  // The picture as last sent; all black at first, as the window is.
  std::vector<std::uint8_t> shown(kScreenPixels, 0);
  std::vector<XRectangle> rects;
  rects.reserve(kScreenPixels / 2);
  long framesShown = 0;
  long pixelsChanged = 0;
  long pixelsSent = 0;

  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  const long frames = seconds * 50L;
  for (long frame = 0; frame < frames; ++frame) {
    AddNs(next, kTickNs);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    StepEffect(theEffect);
    const std::uint8_t* page = theEffect.FrameBuffer.data();
    rects.clear();
    int boxLeft = kWidth;
    int boxRight = 0;
    int boxTop = kHeight;
    int boxBottom = 0;
    for (int y = 0; y < kHeight; ++y) {
      const std::uint8_t* in = page + y * kWidth;
      std::uint8_t* before = shown.data() + y * kWidth;
      int x = 0;
      while (x < kWidth) {
        if (in[x] == before[x]) {
          ++x;
          continue;
        }
        // A run of changed pixels, gaps of up to kJoinGap unchanged ones taken in.
        const int first = x;
        int last = x;
        for (int gap = 0; x < kWidth && gap <= kJoinGap; ++x) {
          if (in[x] != before[x]) {
            last = x;
            gap = 0;
            ++pixelsChanged;
          } else {
            ++gap;
          }
        }
        for (int c = first; c <= last; ++c) {
          before[c] = in[c];
          const std::uint32_t colour = colours[in[c]];
          for (int r = 0; r < scale; ++r) {
            auto* row = reinterpret_cast<std::uint32_t*>(
                image->data +
                static_cast<std::ptrdiff_t>(top + y * scale + r) * image->bytes_per_line);
            std::fill_n(row + left + c * scale, scale, colour);
          }
        }
        rects.push_back(XRectangle{static_cast<short>(left + first * scale),
                                   static_cast<short>(top + y * scale),
                                   static_cast<unsigned short>((last - first + 1) * scale),
                                   static_cast<unsigned short>(scale)});
        pixelsSent += static_cast<long>(last - first + 1);
        boxLeft = std::min(boxLeft, first);
        boxRight = std::max(boxRight, last + 1);
        boxTop = std::min(boxTop, y);
        boxBottom = y + 1;
      }
    }
    if (!rects.empty()) {
      XSetClipRectangles(display, gc, 0, 0, rects.data(), static_cast<int>(rects.size()), YXBanded);
      const int x0 = left + boxLeft * scale;
      const int y0 = top + boxTop * scale;
      XShmPutImage(display, window, gc, image, x0, y0, x0, y0,
                   static_cast<unsigned>((boxRight - boxLeft) * scale),
                   static_cast<unsigned>((boxBottom - boxTop) * scale), False);
    }
    // Done with the shared pixels before they are drawn on again.
    XSync(display, False);
    ++framesShown;
  }
  std::printf("frames shown: %ld; page pixels sent a frame: %.0f, of which changed %.0f\n",
              framesShown, static_cast<double>(pixelsSent) / static_cast<double>(framesShown),
              static_cast<double>(pixelsChanged) / static_cast<double>(framesShown));
  XShmDetach(display, &segment);
  shmdt(segment.shmaddr);
  image->data = nullptr;
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
