// What the SDL backend does on X11 beyond what SDL does, all of it in this folder and built
// where X11 is found (without it, without_x11.cpp answers as a desktop that is not X11's does):
// the screen window among other X clients, the full-screen state asked of a window manager, the
// desktop with or without one, the screen's size while it runs, the connection lost, the wait on
// the X connection. The page scaled by the X server itself is a way of showing pages, in
// present/x11_server_scaled.cpp. Nothing here names an Xlib type; the files of the folder
// (and that way) share x11_internal.h.
#pragma once

#include <cstdint>
#include <string>

#include "common/backend.h"

union SDL_Event;
struct SDL_Rect;
struct SDL_Window;

namespace standin::sdl {

// --- The screen window among other X clients (window_gone.cpp, error_handler.cpp): a window
// destroyed by another client (a window manager's kill, `xdotool windowclose`) ends the program
// as a closed window does, with no X error dump.

// Starts watching `window` if it lives on X11: its destruction is reported as an event, and the
// X errors that requests on it raise once it is gone are swallowed. Nothing on other drivers.
void WatchScreenWindow(SDL_Window* window);
// True if `event` says another client destroyed the watched window; the window then counts as
// gone.
bool IsWindowDestroyedEvent(const SDL_Event& event);
// Whether the watched window has gone: nothing may be drawn on it any more.
bool ScreenWindowGone();
// The watched window is about to be destroyed through SDL. If it has gone already, SDL is told
// it was unmapped, which it would otherwise wait for in vain.
void BeforeDestroyingScreenWindow();

// --- The program's icon on its window (window_icon.cpp): before `window` is first shown, it
// carries the program's icon (_NET_WM_ICON), where the program was linked with one. Nothing off
// X11.
void ShowProgramIcon(SDL_Window* window);

// --- The full-screen state, asked of the window manager the standard way (full_screen.cpp):
// it then puts the window over its panels and docks at the screen's own size, and keeps it
// there. Where no window manager runs, a window covers the screen itself.

// Whether a window manager runs on `window`'s X screen and offers the full-screen state
// (_NET_WM_STATE_FULLSCREEN). False off X11 and where none runs.
bool WindowManagerOffersFullScreen(SDL_Window* window);
// Before `window` is first shown: it asks for the full-screen state as it is mapped, and lets
// the window manager give it the screen's size (no fixed size in its hints).
void AskFullScreenOnMapping(SDL_Window* window);
// Asks the window manager to put the shown `window` in the full-screen state (true) or take it
// out of it.
void AskFullScreen(SDL_Window* window, bool fullScreen);
// Before `window`, which covers the screen itself, is first shown: it asks a window manager
// that offers no full-screen state for no decorations (_MOTIF_WM_HINTS), and for the window's own
// place to be kept where one frames it all the same (static gravity).
void AskNoFrame(SDL_Window* window);
// The active window has moved or changed size: if it is shown but not over the whole of its
// monitor, it is asked back there, a few times in a row at most: in the full-screen state by
// asking for the state again (awesome may first map it below its panel, the panel over it),
// otherwise, where no such state is offered, by moving it back (twm maps it inside its frame,
// below the title bar; xmonad, which draws its border on the window itself, has it inside the
// screen, and is asked for the border just off it). A window manager that will not give the
// place is told of once on stderr.
void KeepScreenPlace(SDL_Window* window);
// Where a window manager keeps `window`, which covers the screen itself, over the others
// whatever it is asked of its stacking and ignores iconifying, but moves it where it asks:
// xmonad's floating windows (one the screen's size, of a fixed size, is one), which have its
// border on the window itself and no frame. Moves the window off every monitor, so that the
// window switched to is seen; nothing elsewhere (no border of a window manager's on it, or a
// frame around it).
void MoveOutOfSight(SDL_Window* window);
// Moves a window that MoveOutOfSight moved back where it was.
void MoveBackIntoSight(SDL_Window* window);
// Whether the window manager can minimise `window` and give it back: it lists minimising among
// the window's allowed actions. A tiling window manager does not, and leaves a window it is
// asked to minimise where it is.
bool WindowManagerMinimises(SDL_Window* window);
// Where the window manager does not minimise: asks it, in each way one that tiles may honour,
// to let the window switched to be seen over `window`: out of the full-screen state and of
// "above", into "below" where it offers that, iconified though it lists no such action, and
// lowered (the window manager decides).
void StepBehind(SDL_Window* window);
// Undoes StepBehind once the window is the active one again: out of "below", full-screen.
void ComeBackFromBehind(SDL_Window* window);

// --- The monitors of the X screen (monitors.cpp).

// Where `bounds`, a display as SDL lists it, holds several monitors (one output split by
// `xrandr --setmonitor`), narrows it to one of them: the primary, else the one the pointer is
// on, else the first, so that the picture is shown whole on one, as on one of several outputs.
// Nothing off X11 and where it holds one.
void NarrowToOneMonitor(SDL_Rect& bounds);

// --- The X screen's size while the program runs (screen_size.cpp): a screen made larger or
// smaller (`xrandr --fb`) tells its root window's clients.

// Starts watching the size of `window`'s X screen; nothing off X11.
void WatchXScreenSize(SDL_Window* window);
// True if `event` says the watched X screen has changed size: `before` the size it had, `now`
// the size it has.
bool IsXScreenResizedEvent(const SDL_Event& event, DesktopExtent& before, DesktopExtent& now);

// --- The connection lost (error_handler.cpp): the X server ended or closed it.

// From now on a lost X connection ends the program at once with exit code 1 and one line naming
// the display (EndForLostDisplay), in place of Xlib's own report.
void EndOnLostXConnection();

// --- Without a window manager (focus_without_wm.cpp), nothing hands the focus on.

// True if the watched window may take the focus back itself: no window manager runs to give it,
// and no other window is in front of the watched one. False on other drivers.
bool MayTakeFocusBack();
// Where no window manager runs, gives the keyboard focus to the dialog window titled `title`
// (the message box), so that Return and Esc reach it. True once that is done, or when there is
// nothing to do (a window manager runs, or the display is not X11's); false while no such
// window is on the screen yet.
bool FocusDialogWithoutWindowManager(const char* title);

// --- The X server (x11_window.cpp, own_server_connections.cpp).

// The depth in bits of the X screen `window` is on; 0 if it is not on X11.
int XScreenDepth(SDL_Window* window);

// Why the X display `name`, whose server takes connections on its socket, cannot be opened:
// "it has no screen 2" for a screen the server does not have, "the X server refused the
// connection" otherwise; empty where it opens now (it came up since it was tried).
std::string XServerRefusal(const char* name);
// A connection of our own to the X display, held while it lives. An X server with no other
// client (a bare one just started) resets itself whenever its last client leaves, and SDL's
// video start opens and closes connections: a reset then can break the one SDL keeps.
class XServerHold {
 public:
  XServerHold() = default;
  XServerHold(const XServerHold&) = delete;
  XServerHold& operator=(const XServerHold&) = delete;
  ~XServerHold();
  // Connects, if not yet connected; nothing if the display does not answer.
  void Try();
  // Whether the connection is made and the display names a screen other than the first of a
  // server with several (":N.1"): SDL opens its window on the first screen it lists, which is
  // the server's first unless it is told of the named screen alone.
  bool NamesLaterScreen() const;

 private:
  void* display_ = nullptr;  // Xlib's Display
};

// --- Waiting on the X connection (connection_wait.cpp): a sleep that ends at a deadline, or at
// once when the X server sends anything, so input is taken as soon as it comes and time passes
// in one sleep rather than in SDL's steps.

// Whether `window` lives on X11, so that WaitForX can wait on its connection.
bool CanWaitForX(SDL_Window* window);
// Sends what was asked of the X server, then sleeps until the monotonic clock reads
// `deadlineUs` (`nowUs` now) or the X connection of `window` has something to read, whichever
// comes first; returns at once if Xlib or SDL already holds events not yet taken. Only where
// CanWaitForX.
void WaitForX(SDL_Window* window, std::uint64_t deadlineUs, std::uint64_t nowUs);
// How many times WaitForX has been called, each one a wake-up of the waiting program: for
// QUILLMERE_STATS=1, whose count a test holds to a few a frame.
std::uint64_t WaitsForX();

}  // namespace standin::sdl

namespace standin::sdl {

// --- A window another client made (foreign_window.cpp), drawn into as a screen saver's hacks
// draw: the X window `id`, or the root window of the display's screen for 0. Null, why on
// stderr, where there is no such window or it cannot be drawn into. The program selects only
// its size and its uncovering there, never its keys or buttons, and leaves it to its owner.
SDL_Window* OpenGivenXWindow(unsigned long id);

}  // namespace standin::sdl
