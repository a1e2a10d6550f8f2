// A window for the program to draw into, as a screen saver makes one, which also takes keys:
// another client whose keys must still reach it while the program draws there.
//
// Usage: desktop_given_window WIDTHxHEIGHT
//   Maps a black top-level window of that size at the screen's top-left corner, gives it the
//   keyboard focus, prints its id ("0x...") on a line of its own, then one line "key NAME" for
//   each key pressed in it, until it is ended (SIGTERM) or the display goes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main(int argc, char** argv) {
  unsigned width = 0;
  unsigned height = 0;
  if (argc != 2 || std::sscanf(argv[1], "%ux%u", &width, &height) != 2 || width == 0 ||
      height == 0) {
    std::fprintf(stderr, "usage: desktop_given_window WIDTHxHEIGHT\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "desktop_given_window: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.override_redirect = True;  // where the test put it, whatever manages windows
  attributes.event_mask = KeyPressMask | StructureNotifyMask;
  const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                      CopyFromParent, InputOutput, CopyFromParent,
                                      CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
  XMapRaised(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) {
      break;
    }
  }
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  std::printf("0x%lx\n", static_cast<unsigned long>(window));
  std::fflush(stdout);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == KeyPress) {
      const KeySym symbol = XLookupKeysym(&event.xkey, 0);
      const char* name = XKeysymToString(symbol);
      std::printf("key %s\n", name != nullptr ? name : "?");
      std::fflush(stdout);
    }
  }
}
