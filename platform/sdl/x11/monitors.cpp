// The monitors of an X screen as RandR 1.5 lists them: one output can be split into several
// (`xrandr --setmonitor`), and SDL, which lists outputs, takes such a screen for one display.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "sdl/video_driver.h"
#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

namespace {

bool Holds(const XRRMonitorInfo& m, int x, int y) {
  return x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height;
}

// The active monitors of `display`'s default screen, freed when it goes.
class Monitors {
 public:
  explicit Monitors(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase) != 0 &&
        XRRQueryVersion(display, &major, &minor) != 0 && (major > 1 || minor >= 5)) {
      list_ = XRRGetMonitors(display, DefaultRootWindow(display), True, &count_);
    }
  }
  Monitors(const Monitors&) = delete;
  Monitors& operator=(const Monitors&) = delete;
  ~Monitors() {
    if (list_ != nullptr) {
      XRRFreeMonitors(list_);
    }
  }
  int count() const { return list_ != nullptr ? count_ : 0; }
  const XRRMonitorInfo& operator[](int i) const { return list_[i]; }

 private:
  XRRMonitorInfo* list_ = nullptr;
  int count_ = 0;
};

}  // namespace

bool MonitorAt(Display* display, int x, int y, MonitorRect& rect) {
  const Monitors monitors(display);
  for (int i = 0; i < monitors.count(); ++i) {
    if (Holds(monitors[i], x, y)) {
      rect = MonitorRect{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
      return true;
    }
  }
  return false;
}

void NarrowToOneMonitor(SDL_Rect& bounds) {
  if (!VideoOnX11()) {
    return;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return;
  }
  {
    const Monitors monitors(display);
    // The monitors within the display SDL lists.
    const XRRMonitorInfo* chosen = nullptr;
    const XRRMonitorInfo* first = nullptr;
    const XRRMonitorInfo* underPointer = nullptr;
    int within = 0;
    Window root = 0;
    Window child = 0;
    int pointerX = -1;
    int pointerY = -1;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &pointerX, &pointerY,
                  &windowX, &windowY, &buttons);
    for (int i = 0; i < monitors.count(); ++i) {
      const XRRMonitorInfo& m = monitors[i];
      if (m.x < bounds.x || m.y < bounds.y || m.x + m.width > bounds.x + bounds.w ||
          m.y + m.height > bounds.y + bounds.h) {
        continue;
      }
      ++within;
      if (first == nullptr) {
        first = &m;
      }
      if (m.primary != 0 && chosen == nullptr) {
        chosen = &m;
      }
      if (underPointer == nullptr && Holds(m, pointerX, pointerY)) {
        underPointer = &m;
      }
    }
    // Several: the primary, else the one the pointer is on, else the first.
    if (within > 1) {
      chosen = chosen != nullptr ? chosen : underPointer != nullptr ? underPointer : first;
      bounds = SDL_Rect{chosen->x, chosen->y, chosen->width, chosen->height};
    }
  }
  XCloseDisplay(display);
}

}  // namespace standin::sdl
