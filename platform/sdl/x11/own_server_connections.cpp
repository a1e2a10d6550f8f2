// Our own connections to the X display: one held while SDL's video starts, and one that asks why
// SDL could not open it.
#include <X11/Xlib.h>

#include <cstring>
#include <string>

#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

std::string XServerRefusal(const char* name) {
  if (Display* display = XOpenDisplay(name)) {
    XCloseDisplay(display);
    return "";
  }
  // ":N.S" with a screen S the server lacks: the server opens without the screen's part.
  const char* colon = std::strrchr(name, ':');
  const char* dot = colon != nullptr ? std::strchr(colon, '.') : nullptr;
  if (dot != nullptr) {
    const std::string server(name, dot);
    if (Display* display = XOpenDisplay(server.c_str())) {
      const int screens = ScreenCount(display);
      XCloseDisplay(display);
      return std::string("it has no screen ") + (dot + 1) + " (it has " + std::to_string(screens) +
             (screens == 1 ? " screen)" : " screens)");
    }
  }
  return "the X server refused the connection";
}

XServerHold::~XServerHold() {
  if (display_ != nullptr) {
    XCloseDisplay(static_cast<Display*>(display_));
  }
}

void XServerHold::Try() {
  if (display_ == nullptr) {
    display_ = XOpenDisplay(nullptr);
  }
}

bool XServerHold::NamesLaterScreen() const {
  auto* display = static_cast<Display*>(display_);
  return display != nullptr && ScreenCount(display) > 1 && DefaultScreen(display) != 0;
}

}  // namespace standin::sdl
