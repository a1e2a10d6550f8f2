// Where no window manager hands the focus on: the screen window takes it back once nothing is in
// front of it, and the message box is given it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

#include "sdl/video_driver.h"
#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

namespace {

// The viewable top-level dialog titled `title`, or 0.
Window DialogTitled(Display* display, const char* title) {
  const OtherWindowQueries queries(display);
  const TopLevelWindows children(display);
  if (!children.listed()) {
    return 0;
  }
  const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", True);
  const std::size_t titleLength = std::strlen(title);
  Window found = 0;
  for (unsigned int i = 0; i < children.count() && found == 0; ++i) {
    XWindowAttributes attributes{};
    Atom type = None;
    XTextProperty name{};
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable ||
        !HasProperty(display, children[i], "_NET_WM_WINDOW_TYPE", &type) || type != dialogType ||
        XGetWMName(display, children[i], &name) == 0) {
      continue;
    }
    if (name.value != nullptr) {
      if (name.nitems == titleLength && std::memcmp(name.value, title, titleLength) == 0) {
        found = children[i];
      }
      XFree(name.value);
    }
  }
  return found;
}

}  // namespace

bool FocusDialogWithoutWindowManager(const char* title) {
  if (!VideoOnX11()) {
    return true;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return true;
  }
  bool done = WindowManagerRuns(display);
  if (!done) {
    // The box may close while it is given the focus.
    const OtherWindowQueries queries(display);
    if (const Window dialog = DialogTitled(display, title)) {
      XSetInputFocus(display, dialog, RevertToPointerRoot, CurrentTime);
      XSync(display, False);
      done = true;
    }
  }
  XCloseDisplay(display);
  return done;
}

bool MayTakeFocusBack() {
  const WatchedWindow& watched = Watched();
  if (watched.gone || watched.display == nullptr) {
    return false;
  }
  Display* display = watched.display;
  if (WindowManagerRuns(display)) {
    return false;
  }
  // The top-level windows bottom to top: nothing mapped may come after the watched one.
  const OtherWindowQueries queries(display);
  const TopLevelWindows children(display);
  if (!children.listed()) {
    return false;
  }
  bool inFront = false;
  for (unsigned int i = 0; i < children.count(); ++i) {
    if (children[i] == watched.window) {
      inFront = true;
      continue;
    }
    XWindowAttributes attributes{};
    if (inFront && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      inFront = false;
      break;
    }
  }
  return inFront;
}

}  // namespace standin::sdl
