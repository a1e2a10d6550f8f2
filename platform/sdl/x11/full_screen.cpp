// The full-screen state as the window manager gives it (_NET_WM_STATE_FULLSCREEN): asked for in
// the window's state before it is mapped, then by a message to the root window, never by
// SDL's own full-screen window, which waits a tenth of a second for the window manager to
// answer each change.
#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

namespace {

// The root window of `x`'s screen, or 0 where it cannot be asked.
Window RootOf(const XWindowRef& x) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x.display, x.window, &attributes) != 0 ? attributes.root : 0;
}

// Asks the window manager, through the root window, to change `x`'s state: `action` 1 adds
// `state`, 0 removes it.
void AskState(const XWindowRef& x, long action, Atom state) {
  const Window root = RootOf(x);
  if (root == 0) {
    return;
  }
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = x.window;
  message.xclient.message_type = XInternAtom(x.display, "_NET_WM_STATE", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = action;
  message.xclient.data.l[1] = static_cast<long>(state);
  message.xclient.data.l[3] = 1;  // asked by an application
  XSendEvent(x.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(x.display);
}

}  // namespace

bool WindowManagerOffersFullScreen(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  const Window root = x.display != nullptr ? RootOf(x) : 0;
  return root != 0 && WindowManagerRuns(x.display) &&
         PropertyListsAtom(x.display, root, "_NET_SUPPORTED", "_NET_WM_STATE_FULLSCREEN");
}

void AskFullScreenOnMapping(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  if (x.display == nullptr) {
    return;
  }
  const Atom fullScreen = XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(x.display, x.window, XInternAtom(x.display, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&fullScreen), 1);
  // SDL fixes a window's size in its hints, and some window managers will not make a window of
  // a fixed size full-screen.
  XSizeHints* hints = XAllocSizeHints();
  long given = 0;
  if (hints != nullptr) {
    XGetWMNormalHints(x.display, x.window, hints, &given);
    hints->flags &= ~(PMinSize | PMaxSize);
    XSetWMNormalHints(x.display, x.window, hints);
    XFree(hints);
  }
}

void AskFullScreen(SDL_Window* window, bool fullScreen) {
  const XWindowRef x = XWindowOf(window);
  if (x.display != nullptr) {
    AskState(x, fullScreen ? 1 : 0, XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False));
  }
}

bool WindowManagerMinimises(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  return x.display != nullptr && PropertyListsAtom(x.display, x.window, "_NET_WM_ALLOWED_ACTIONS",
                                                   "_NET_WM_ACTION_MINIMIZE");
}

void StepBehind(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  if (x.display == nullptr) {
    return;
  }
  AskState(x, 0, XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False));
  AskState(x, 0, XInternAtom(x.display, "_NET_WM_STATE_ABOVE", False));
  // A tiling window manager may keep a full-screen window over the others whatever it is asked
  // of its state, but put it in the layer below them (bspwm), or iconify it though minimising
  // is not among the actions it lists (herbstluftwm).
  const Window root = RootOf(x);
  if (root != 0 && PropertyListsAtom(x.display, root, "_NET_SUPPORTED", "_NET_WM_STATE_BELOW")) {
    AskState(x, 1, XInternAtom(x.display, "_NET_WM_STATE_BELOW", False));
  }
  XIconifyWindow(x.display, x.window, DefaultScreen(x.display));
  XLowerWindow(x.display, x.window);
  XFlush(x.display);
}

void ComeBackFromBehind(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  if (x.display == nullptr) {
    return;
  }
  AskState(x, 0, XInternAtom(x.display, "_NET_WM_STATE_BELOW", False));
  AskState(x, 1, XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False));
}

}  // namespace standin::sdl
