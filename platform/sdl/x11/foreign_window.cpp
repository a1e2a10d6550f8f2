// A window another X client made, drawn into as a screen saver's hacks draw: the saver's window
// or the root window. The program asks it for its size and uncovering alone, which come to SDL
// as the window's events; it selects no keys and no buttons there (only one client may take a
// window's button presses, and the keys are the saver's), and the window is left to its owner
// when the program ends.
#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>

#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

SDL_Window* OpenGivenXWindow(unsigned long id) {
  // Looked at on a connection of its own: SDL has no window yet to say which connection is its,
  // and a window that is not there raises no error on SDL's.
  Display* own = XOpenDisplay(nullptr);
  if (own == nullptr) {
    std::fprintf(stderr, "standin: cannot open the X display to find the window to draw into\n");
    return nullptr;
  }
  const Window target = id != 0 ? static_cast<Window>(id) : DefaultRootWindow(own);
  XWindowAttributes attributes{};
  Status found = 0;
  InstallErrorHandler();
  {
    OtherWindowQueries queries(own);
    found = XGetWindowAttributes(own, target, &attributes);
  }
  XCloseDisplay(own);
  if (found == 0) {
    std::fprintf(stderr, "standin: there is no X window 0x%lx to draw into\n",
                 static_cast<unsigned long>(target));
    return nullptr;
  }
  if (attributes.c_class != InputOutput) {
    std::fprintf(stderr, "standin: the X window 0x%lx cannot be drawn into (it is input-only)\n",
                 static_cast<unsigned long>(target));
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<void*>(target));
  if (window == nullptr) {
    std::fprintf(stderr, "standin: cannot draw into the X window 0x%lx: %s\n",
                 static_cast<unsigned long>(target), SDL_GetError());
    return nullptr;
  }
  const XWindowRef x = XWindowOf(window);
  XWindowAttributes mine{};
  if (x.display != nullptr && XGetWindowAttributes(x.display, x.window, &mine) != 0) {
    // Added to what SDL asks of it: its size as it changes, and when it is uncovered.
    XSelectInput(x.display, x.window, mine.your_event_mask | StructureNotifyMask | ExposureMask);
  }
  return window;
}

}  // namespace standin::sdl
