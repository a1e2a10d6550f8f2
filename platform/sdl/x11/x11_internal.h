// Shared between the files of sdl/x11/ and nothing else: the X display and window behind an SDL
// window, the screen window being watched and what the error handler knows of it, and the look
// at other clients' windows.
#pragma once

#include <X11/Xlib.h>

struct SDL_Window;

namespace standin::sdl {

// An X window and the connection it was made on.
struct XWindowRef {
  Display* display = nullptr;  // null: not an X11 window
  Window window = 0;
};
// The X display and window behind `window` (null: none), asked of SDL afresh: SDL makes the X
// window anew when a renderer needs another visual.
XWindowRef XWindowOf(SDL_Window* window);

// The screen window being watched, as the watch and the error handler share it.
struct WatchedWindow {
  Display* display = nullptr;
  Window window = 0;
  // The last window that went: requests already on their way to it may still raise errors.
  Window goneWindow = 0;
  bool gone = false;
  // A RENDER picture of the window (0: none), which the server frees with the window: an error
  // `badPicture` on it says the window has gone, and it raises no other once it has.
  unsigned long picture = 0;
  int badPicture = 0;
};
WatchedWindow& Watched();

// The watched window has gone: nothing may be drawn on it, and its errors are expected.
void MarkWatchedWindowGone();

// Installs, once, the X error handler that swallows the errors the watched window raises once
// it has gone and those of other clients' windows asked about (OtherWindowQueries); any other
// goes to the handler before it.
void InstallErrorHandler();

// Asks about other clients' windows for as long as it lives, any of which may go at any moment;
// the errors of a window that went meanwhile are taken in before it ends, and ignored.
class OtherWindowQueries {
 public:
  explicit OtherWindowQueries(Display* display);
  OtherWindowQueries(const OtherWindowQueries&) = delete;
  OtherWindowQueries& operator=(const OtherWindowQueries&) = delete;
  ~OtherWindowQueries();

 private:
  Display* display_;
};

// A monitor's place on its screen, in pixels.
struct MonitorRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
// The monitor of `display`'s default screen (RandR 1.5) that holds the point (x, y); false
// where none does or the server lists none.
bool MonitorAt(Display* display, int x, int y, MonitorRect& rect);

// A window's property as Xlib hands it (32-bit items as longs), freed when it goes; `type` None
// where the window lacks it.
struct WindowProperty {
  WindowProperty() = default;
  WindowProperty(const WindowProperty&) = delete;
  WindowProperty& operator=(const WindowProperty&) = delete;
  ~WindowProperty();
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned char* data = nullptr;
};
// Reads `window`'s property `name`, at most `words` 32-bit words of it, of type `wanted`
// (AnyPropertyType: any) into `property`; false where the server never named `name` or the
// read failed.
bool ReadProperty(Display* display, Window window, const char* name, Atom wanted, long words,
                  WindowProperty& property);
// Whether `window` has the property `name` (of any type); a one-word value in `value`.
bool HasProperty(Display* display, Window window, const char* name, Atom* value = nullptr);
// Whether `window`'s property `name`, a list of atoms, holds the atom named `atom`.
bool PropertyListsAtom(Display* display, Window window, const char* name, const char* atom);
// Whether a window manager runs: it says so through a property of the root window.
bool WindowManagerRuns(Display* display);

// The top-level windows, bottom to top, as XQueryTree lists them; freed when it goes.
class TopLevelWindows {
 public:
  explicit TopLevelWindows(Display* display);
  TopLevelWindows(const TopLevelWindows&) = delete;
  TopLevelWindows& operator=(const TopLevelWindows&) = delete;
  ~TopLevelWindows();

  bool listed() const { return listed_; }
  unsigned int count() const { return count_; }
  Window operator[](unsigned int i) const { return children_[i]; }

 private:
  Window* children_ = nullptr;
  unsigned int count_ = 0;
  bool listed_ = false;
};

}  // namespace standin::sdl
