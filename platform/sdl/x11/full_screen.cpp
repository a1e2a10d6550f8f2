// The full-screen state as the window manager gives it (_NET_WM_STATE_FULLSCREEN): asked for in
// the window's state before it is mapped, then by a message to the root window, never by
// SDL's own full-screen window, which waits a tenth of a second for the window manager to
// answer each change.
#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

namespace {

// The root window of `x`'s screen, or 0 where it cannot be asked.
Window RootOf(const XWindowRef& x) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x.display, x.window, &attributes) != 0 ? attributes.root : 0;
}

// Asks the window manager, through `root` (RootOf(x), which the caller has asked once), to
// change `x`'s state: `action` 1 adds `state`, 0 removes it. Nothing where `root` is 0.
void AskState(const XWindowRef& x, Window root, long action, Atom state) {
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

// Whether `x` lies inside another client's window (a window manager's frame) rather than
// straight on the root window.
bool Reparented(const XWindowRef& x, Window root) {
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(x.display, x.window, &rootReturn, &parent, &children, &count) == 0) {
    return false;
  }
  if (children != nullptr) {
    XFree(children);
  }
  return parent != root;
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
    AskState(x, RootOf(x), fullScreen ? 1 : 0,
             XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False));
  }
}

void AskNoFrame(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  if (x.display == nullptr) {
    return;
  }
  // Motif's hints: flags (decorations given), functions, decorations (none), input mode, status.
  const long noDecorations[5] = {2, 0, 0, 0, 0};
  const Atom motif = XInternAtom(x.display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(x.display, x.window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(noDecorations), 5);
  // Where a window manager frames it all the same (twm), the window's own place is kept, the
  // frame around it off the screen.
  XSizeHints* hints = XAllocSizeHints();
  long given = 0;
  if (hints != nullptr) {
    XGetWMNormalHints(x.display, x.window, hints, &given);
    hints->flags |= PWinGravity | USPosition;
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(x.display, x.window, hints);
    XFree(hints);
  }
}

void KeepScreenPlace(SDL_Window* window) {
  // Asked again at most this many times in a row: a window manager that will not give the
  // place is not asked for ever.
  constexpr int kMostAsks = 3;
  static int asks = 0;
  const XWindowRef x = XWindowOf(window);
  if (x.display == nullptr) {
    return;
  }
  SDL_Rect bounds{};
  XWindowAttributes attributes{};
  Window child = 0;
  int left = 0;
  int top = 0;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0 ||
      XGetWindowAttributes(x.display, x.window, &attributes) == 0 ||
      attributes.map_state != IsViewable ||
      XTranslateCoordinates(x.display, x.window, attributes.root, 0, 0, &left, &top, &child) == 0) {
    return;
  }
  // Its place: the monitor it is on, or where the server lists none, the display.
  MonitorRect place{bounds.x, bounds.y, bounds.w, bounds.h};
  MonitorAt(x.display, left + attributes.width / 2, top + attributes.height / 2, place);
  if (left == place.x && top == place.y && attributes.width == place.width &&
      attributes.height == place.height) {
    asks = 0;
    return;
  }
  // A window manager that keeps it from its place however often asked (or its border on the
  // screen): said once, as the picture then misses part of the screen.
  static bool said = false;
  if (!said && asks == kMostAsks) {
    std::fprintf(stderr,
                 "standin: the window manager keeps %s: the picture does not cover the whole "
                 "screen\n",
                 attributes.border_width > 0 ? "a border around the window"
                                             : "the window from the screen's place");
    said = true;
  }
  if (asks == kMostAsks) {
    return;
  }
  if (PropertyListsAtom(x.display, x.window, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN")) {
    ++asks;
    // The state is the window's already: it is taken and given again, so that the window
    // manager places it afresh. (One that took the state away meant to: i3 does as the focus
    // goes elsewhere, before the program hears of it.)
    const Atom fullScreen = XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False);
    AskState(x, attributes.root, 0, fullScreen);
    AskState(x, attributes.root, 1, fullScreen);
  } else if (!WindowManagerOffersFullScreen(window) &&
             (WindowManagerRuns(x.display) || Reparented(x, attributes.root) ||
              attributes.border_width > 0)) {
    ++asks;
    // A window that covers the screen itself, put elsewhere by a window manager that offers no
    // full-screen state: asked back to its place (its gravity keeps any frame off it). One that
    // draws its border on the window itself (xmonad's) has the border put just off the screen.
    const int border = attributes.border_width;
    XMoveResizeWindow(x.display, x.window, place.x - border, place.y - border,
                      static_cast<unsigned>(place.width), static_cast<unsigned>(place.height));
    XFlush(x.display);
  }
}

namespace {

// Where the window was before it was moved out of sight (its outer corner); none while it is in
// sight.
struct OutOfSight {
  bool moved = false;
  int x = 0;
  int y = 0;
};
OutOfSight outOfSight;

}  // namespace

void MoveOutOfSight(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  XWindowAttributes attributes{};
  if (x.display == nullptr || XGetWindowAttributes(x.display, x.window, &attributes) == 0 ||
      attributes.map_state != IsViewable || attributes.border_width == 0 ||
      Reparented(x, attributes.root)) {
    return;
  }
  // Left of the screen's origin, and so of every monitor, by its whole width, border and all.
  outOfSight = OutOfSight{true, attributes.x, attributes.y};
  XMoveWindow(x.display, x.window, -(attributes.width + 2 * attributes.border_width), attributes.y);
  XFlush(x.display);
}

void MoveBackIntoSight(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  if (x.display == nullptr || !outOfSight.moved) {
    return;
  }
  XMoveWindow(x.display, x.window, outOfSight.x, outOfSight.y);
  XFlush(x.display);
  outOfSight.moved = false;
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
  const Window root = RootOf(x);
  AskState(x, root, 0, XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False));
  AskState(x, root, 0, XInternAtom(x.display, "_NET_WM_STATE_ABOVE", False));
  // A tiling window manager may keep a full-screen window over the others whatever it is asked
  // of its state, but put it in the layer below them (bspwm), or iconify it though minimising
  // is not among the actions it lists (herbstluftwm); or, where it offers no layer below, keep
  // it floating over the windows it tiles, and iconify it only when asked to hide it
  // (spectrwm). Where there is a layer below, the window is not hidden: that one (bspwm) would
  // then not let its own focus keys come back to it.
  const bool below =
      root != 0 && PropertyListsAtom(x.display, root, "_NET_SUPPORTED", "_NET_WM_STATE_BELOW");
  if (below) {
    AskState(x, root, 1, XInternAtom(x.display, "_NET_WM_STATE_BELOW", False));
  }
  XIconifyWindow(x.display, x.window, DefaultScreen(x.display));
  if (!below && root != 0 &&
      PropertyListsAtom(x.display, root, "_NET_SUPPORTED", "_NET_WM_STATE_HIDDEN")) {
    AskState(x, root, 1, XInternAtom(x.display, "_NET_WM_STATE_HIDDEN", False));
  }
  XLowerWindow(x.display, x.window);
  XFlush(x.display);
}

void ComeBackFromBehind(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  if (x.display == nullptr) {
    return;
  }
  const Window root = RootOf(x);
  AskState(x, root, 0, XInternAtom(x.display, "_NET_WM_STATE_BELOW", False));
  AskState(x, root, 0, XInternAtom(x.display, "_NET_WM_STATE_HIDDEN", False));
  AskState(x, root, 1, XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False));
}

}  // namespace standin::sdl
