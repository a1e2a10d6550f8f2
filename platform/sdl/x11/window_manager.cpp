// A look at the desktop's windows: their properties, the top-level windows in stacking order,
// and whether a window manager runs.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>

#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

WindowProperty::~WindowProperty() {
  if (data != nullptr) {
    XFree(data);
  }
}

bool ReadProperty(Display* display, Window window, const char* name, Atom wanted, long words,
                  WindowProperty& property) {
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) {
    return false;  // never named on this server, so on no window
  }
  unsigned long after = 0;
  return XGetWindowProperty(display, window, atom, 0, words, False, wanted, &property.type,
                            &property.format, &property.count, &after, &property.data) == Success;
}

bool HasProperty(Display* display, Window window, const char* name, Atom* value) {
  WindowProperty property;
  const bool found =
      ReadProperty(display, window, name, AnyPropertyType, 1, property) && property.type != None;
  if (found && value != nullptr && property.format == 32 && property.count == 1) {
    unsigned long word = 0;
    std::memcpy(&word, property.data, sizeof(word));
    *value = static_cast<Atom>(word);
  }
  return found;
}

bool PropertyListsAtom(Display* display, Window window, const char* name, const char* atom) {
  const Atom wanted = XInternAtom(display, atom, True);
  WindowProperty property;
  // A window manager lists a few dozen atoms; 1024 words is any list's whole.
  if (wanted == None || !ReadProperty(display, window, name, XA_ATOM, 1024, property) ||
      property.type != XA_ATOM || property.format != 32) {
    return false;
  }
  const auto* atoms = reinterpret_cast<const unsigned long*>(property.data);
  return std::find(atoms, atoms + property.count, wanted) != atoms + property.count;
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
