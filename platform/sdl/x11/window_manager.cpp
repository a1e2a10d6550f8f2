// A look at the desktop's windows: their properties, the top-level windows in stacking order,
// and whether a window manager runs.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

bool HasProperty(Display* display, Window window, const char* name, Atom* value) {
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

bool PropertyListsAtom(Display* display, Window window, const char* name, const char* atom) {
  const Atom property = XInternAtom(display, name, True);
  const Atom wanted = XInternAtom(display, atom, True);
  if (property == None || wanted == None) {
    return false;  // never named on this server, so on no window
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool listed = false;
  // A window manager lists a few dozen atoms; 1024 words is any list's whole.
  if (XGetWindowProperty(display, window, property, 0, 1024, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_ATOM && format == 32) {
    // Xlib hands 32-bit items as longs.
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count && !listed; ++i) {
      listed = atoms[i] == wanted;
    }
  }
  if (data != nullptr) {
    XFree(data);
  }
  return listed;
}

bool WindowManagerRuns(Display* display) {
  return HasProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
}

TopLevelWindows::TopLevelWindows(Display* display) {
  Window rootReturn = 0;
  Window parent = 0;
  listed_ = XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children_,
                       &count_) != 0;
}

TopLevelWindows::~TopLevelWindows() {
  if (children_ != nullptr) {
    XFree(children_);
  }
}

}  // namespace standin::sdl
