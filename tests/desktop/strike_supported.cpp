// Strikes atoms from the list of what the window manager supports (the root window's
// _NET_SUPPORTED), so that the desktop tests can show the program a window manager that lacks
// them.
//
// Usage: strike_supported ATOM...
// Exit code 0 once struck; 1 if there is no display or no list.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "strike_supported: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                         &after, &data) != Success ||
      type != XA_ATOM || format != 32) {
    std::fprintf(stderr, "strike_supported: the root window lists no _NET_SUPPORTED\n");
    return 1;
  }
  std::vector<Atom> struck;
  for (int i = 1; i < argc; ++i) {
    struck.push_back(XInternAtom(display, argv[i], False));
  }
  // Xlib hands 32-bit items as longs.
  const auto* atoms = reinterpret_cast<const unsigned long*>(data);
  std::vector<unsigned long> kept;
  for (unsigned long i = 0; i < count; ++i) {
    bool strike = false;
    for (const Atom atom : struck) {
      strike = strike || atoms[i] == atom;
    }
    if (!strike) {
      kept.push_back(atoms[i]);
    }
  }
  XFree(data);
  XChangeProperty(display, root, supported, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kept.data()),
                  static_cast<int>(kept.size()));
  XCloseDisplay(display);
  return 0;
}
