// Another program's window on the X display: looked for among the window manager's list of
// client windows, or among the top-level windows where none runs, and brought to the front.
#include "sdl/x11/other_program_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

namespace {

// A connection of its own to the display the program would open; null where the program would
// run elsewhere. Opened on first need and kept while the program runs: closed, it could be the
// last client of a bare X server, which would reset just as SDL connects.
Display* OwnConnection() {
  static Display* const display = []() -> Display* {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && driver[0] != '\0' && std::strcmp(driver, "x11") != 0) {
      return nullptr;
    }
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') {
      return nullptr;
    }
    Display* opened = XOpenDisplay(name);
    if (opened != nullptr) {
      InstallErrorHandler();
    }
    return opened;
  }();
  return display;
}

// The window manager's list of the windows it manages (_NET_CLIENT_LIST); empty where none
// runs or it keeps none.
std::vector<Window> ManagedWindows(Display* display) {
  std::vector<Window> windows;
  WindowProperty list;
  if (ReadProperty(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW, 4096,
                   list) &&
      list.type == XA_WINDOW && list.format == 32) {
    const auto* ids = reinterpret_cast<const unsigned long*>(list.data);
    windows.assign(ids, ids + list.count);
  }
  return windows;
}

bool HasClass(Display* display, Window window, const char* className) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) {
    return false;
  }
  const bool matches = hint.res_class != nullptr && std::strcmp(hint.res_class, className) == 0;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return matches;
}

// Whether the window's title is `title`: its UTF-8 _NET_WM_NAME where it has one, else WM_NAME.
bool HasTitle(Display* display, Window window, const char* title) {
  const std::size_t length = std::strlen(title);
  WindowProperty netName;
  if (ReadProperty(display, window, "_NET_WM_NAME", AnyPropertyType, 1024, netName) &&
      netName.type != None && netName.format == 8) {
    return netName.count == length && std::memcmp(netName.data, title, length) == 0;
  }
  XTextProperty name{};
  if (XGetWMName(display, window, &name) == 0) {
    return false;
  }
  const bool matches =
      name.value != nullptr && name.nitems == length && std::memcmp(name.value, title, length) == 0;
  if (name.value != nullptr) {
    XFree(name.value);
  }
  return matches;
}

// Whether the window belongs to this process, by the process id its client set on it.
bool IsOwn(Display* display, Window window) {
  Atom pid = None;
  return HasProperty(display, window, "_NET_WM_PID", &pid) &&
         static_cast<unsigned long>(pid) == static_cast<unsigned long>(getpid());
}

}  // namespace

std::uint64_t FindOtherProgramX11Window(const char* className, const char* title) {
  Display* display = OwnConnection();
  if (display == nullptr) {
    return 0;
  }
  std::vector<Window> candidates = ManagedWindows(display);
  if (candidates.empty()) {
    const TopLevelWindows children(display);
    if (children.listed()) {
      for (unsigned int i = 0; i < children.count(); ++i) {
        candidates.push_back(children[i]);
      }
    }
  }
  // Any of them may go while it is asked about.
  const OtherWindowQueries queries(display);
  for (const Window window : candidates) {
    if (HasClass(display, window, className) &&
        (title == nullptr || HasTitle(display, window, title)) && !IsOwn(display, window)) {
      return window;
    }
  }
  return 0;
}

bool BringX11WindowToFront(std::uint64_t id) {
  Display* display = OwnConnection();
  if (display == nullptr) {
    return false;
  }
  const auto window = static_cast<Window>(id);
  const Window root = DefaultRootWindow(display);
  const OtherWindowQueries queries(display);
  if (WindowManagerRuns(display)) {
    // As a task bar asks: the source says a user's own request (2), which a window manager's
    // guard against windows taking the focus by themselves lets through.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    // Only a window on the screen can take the focus.
    XMapRaised(display, window);
    XSync(display, False);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    }
  }
  XSync(display, False);
  return true;
}

}  // namespace standin::sdl
