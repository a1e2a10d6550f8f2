// The X error handler and the destruction event of the screen window.
#include "sdl/x11_guard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace standin::sdl {

namespace {

Display* watchedDisplay = nullptr;
Window watchedWindow = 0;
// The last window that went: requests already on their way to it may still raise errors.
Window goneWindow = 0;
bool gone = false;
unsigned long watchedPicture = 0;
int badPicture = 0;
XErrorHandler previousHandler = nullptr;
bool handlerInstalled = false;
// While above 0, the guard is asking about other clients' windows, any of which may go at any
// moment; the errors that raises are expected.
int otherWindowQueries = 0;

int OnXError(Display* display, XErrorEvent* error) {
  if (otherWindowQueries > 0 &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    return 0;
  }
  if (watchedPicture != 0 && error->resourceid == watchedPicture) {
    if (error->error_code == badPicture) {
      gone = true;
      goneWindow = watchedWindow;
    }
    if (gone) {
      return 0;
    }
  }
  if (error->resourceid != 0 &&
      (error->resourceid == watchedWindow || error->resourceid == goneWindow)) {
    // A request on the screen window after another client destroyed it: a window request
    // answers BadWindow, a drawing one (the shared-memory picture) BadDrawable.
    if (error->resourceid == watchedWindow &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
      gone = true;
      goneWindow = watchedWindow;
    }
    if (gone) {
      return 0;
    }
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

// Whether `window` has the property `name` (of any type); a one-word value in `value`.
bool HasProperty(Display* display, Window window, const char* name, Atom* value = nullptr) {
  const Atom property = XInternAtom(display, name, True);
  if (property == None) {
    return false;
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data) == Success &&
                     type != None;
  if (found && value != nullptr && format == 32 && count == 1) {
    unsigned long word = 0;
    std::memcpy(&word, data, sizeof(word));
    *value = static_cast<Atom>(word);
  }
  if (data != nullptr) {
    XFree(data);
  }
  return found;
}

// The X display and window behind `window`; false when it is not an X11 window.
bool X11WindowInfo(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11;
}

// The top-level windows, bottom to top, as XQueryTree lists them; freed when it goes.
class TopLevelWindows {
 public:
  explicit TopLevelWindows(Display* display) {
    Window rootReturn = 0;
    Window parent = 0;
    listed_ = XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children_,
                         &count_) != 0;
  }
  TopLevelWindows(const TopLevelWindows&) = delete;
  TopLevelWindows& operator=(const TopLevelWindows&) = delete;
  ~TopLevelWindows() {
    if (children_ != nullptr) {
      XFree(children_);
    }
  }

  bool listed() const { return listed_; }
  unsigned int count() const { return count_; }
  Window operator[](unsigned int i) const { return children_[i]; }

 private:
  Window* children_ = nullptr;
  unsigned int count_ = 0;
  bool listed_ = false;
};

// Asks about other clients' windows for as long as it lives; the errors of a window that went
// meanwhile are taken in before it ends, and ignored.
class OtherWindowQueries {
 public:
  explicit OtherWindowQueries(Display* display) : display_(display) { ++otherWindowQueries; }
  OtherWindowQueries(const OtherWindowQueries&) = delete;
  OtherWindowQueries& operator=(const OtherWindowQueries&) = delete;
  ~OtherWindowQueries() {
    XSync(display_, False);
    --otherWindowQueries;
  }

 private:
  Display* display_;
};

// A window manager says it runs through this property of the root window.
bool WindowManagerRuns(Display* display) {
  return HasProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
}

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
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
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

void WatchScreenWindow(SDL_Window* window) {
  gone = false;
  watchedDisplay = nullptr;
  watchedWindow = 0;
  SDL_SysWMinfo info;
  if (!X11WindowInfo(window, info)) {
    return;
  }
  watchedDisplay = info.info.x11.display;
  watchedWindow = info.info.x11.window;
  if (!handlerInstalled) {
    previousHandler = XSetErrorHandler(OnXError);
    handlerInstalled = true;
  }
  // The window's DestroyNotify comes as an SDL_SYSWMEVENT.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void WatchWindowPicture(unsigned long picture, int badPictureCode) {
  watchedPicture = picture;
  badPicture = badPictureCode;
}

int XScreenDepth(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11WindowInfo(window, info)) {
    return 0;
  }
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
    return 0;
  }
  return attributes.depth;
}

bool IsWindowDestroyedEvent(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11 || watchedWindow == 0) {
    return false;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != DestroyNotify || x.xdestroywindow.window != watchedWindow) {
    return false;
  }
  gone = true;
  goneWindow = watchedWindow;
  return true;
}

bool ScreenWindowGone() {
  return gone;
}

void BeforeDestroyingScreenWindow() {
  if (!gone || watchedDisplay == nullptr) {
    return;
  }
  // SDL hides a window before destroying it and waits for its UnmapNotify, which a window
  // that is no more never sends.
  XEvent unmapped{};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.display = watchedDisplay;
  unmapped.xunmap.event = watchedWindow;
  unmapped.xunmap.window = watchedWindow;
  XPutBackEvent(watchedDisplay, &unmapped);
  watchedDisplay = nullptr;
  watchedWindow = 0;
}

bool MayTakeFocusBack() {
  if (gone || watchedDisplay == nullptr) {
    return false;
  }
  Display* display = watchedDisplay;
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
    if (children[i] == watchedWindow) {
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
