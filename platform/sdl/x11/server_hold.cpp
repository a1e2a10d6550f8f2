// Our own connection to the X display, held while SDL's video starts.
#include <X11/Xlib.h>

#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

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

}  // namespace standin::sdl
