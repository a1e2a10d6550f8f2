// The X error handler: a request on the screen window after another client destroyed it, or on
// another client's window that went while it was asked about, raises an error that is expected
// and swallowed; any other goes to the handler installed before. And the handler of a lost
// connection, which says so in one line.
#include <X11/Xlib.h>

#include "sdl/video_driver.h"
#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

namespace {

XErrorHandler previousHandler = nullptr;
bool handlerInstalled = false;
// While above 0, other clients' windows are being asked about (OtherWindowQueries).
int otherWindowQueries = 0;

int OnXError(Display* display, XErrorEvent* error) {
  if (otherWindowQueries > 0 &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    return 0;
  }
  WatchedWindow& watched = Watched();
  if (watched.picture != 0 && error->resourceid == watched.picture) {
    if (error->error_code == watched.badPicture) {
      MarkWatchedWindowGone();
    }
    if (watched.gone) {
      return 0;
    }
  }
  if (error->resourceid != 0 &&
      (error->resourceid == watched.window || error->resourceid == watched.goneWindow)) {
    // A request on the screen window after another client destroyed it: a window request
    // answers BadWindow, a drawing one (the shared-memory picture) BadDrawable.
    if (error->resourceid == watched.window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
      MarkWatchedWindowGone();
    }
    if (watched.gone) {
      return 0;
    }
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

// Xlib ends the process itself once this returns; it never does.
int OnConnectionLost(Display*) {
  EndForLostDisplay("");
}

}  // namespace

void EndOnLostXConnection() {
  XSetIOErrorHandler(OnConnectionLost);
}

void InstallErrorHandler() {
  if (!handlerInstalled) {
    previousHandler = XSetErrorHandler(OnXError);
    handlerInstalled = true;
  }
}

OtherWindowQueries::OtherWindowQueries(Display* display) : display_(display) {
  ++otherWindowQueries;
}

OtherWindowQueries::~OtherWindowQueries() {
  XSync(display_, False);
  --otherWindowQueries;
}

}  // namespace standin::sdl
