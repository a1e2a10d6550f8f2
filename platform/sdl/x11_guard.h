// The screen window among other X clients: a window destroyed by another client (a window
// manager's kill, `xdotool windowclose`) ends the program as a closed window does, with no X
// error dump; and where no window manager hands the focus on, the window takes it back once
// nothing is in front of it, and the message box is given it.
#pragma once

union SDL_Event;
struct SDL_Window;

namespace standin::sdl {

// Starts watching `window` if it lives on X11: its destruction is reported as an event, and the
// X errors that requests on it raise once it is gone are swallowed. Nothing on other drivers.
void WatchScreenWindow(SDL_Window* window);

// `picture` (0: none) is a RENDER picture of the watched window, which the server frees with
// the window: an error `badPictureCode` on it says the window has gone, and it raises no other
// once the window has gone.
void WatchWindowPicture(unsigned long picture, int badPictureCode);

// True if `event` says another client destroyed the watched window; the window then counts as
// gone.
bool IsWindowDestroyedEvent(const SDL_Event& event);

// Whether the watched window has gone: nothing may be drawn on it any more.
bool ScreenWindowGone();

// The depth in bits of the X screen `window` is on; 0 if it is not on X11.
int XScreenDepth(SDL_Window* window);

// True if the watched window may take the focus back itself: no window manager runs to give it,
// and no other window is in front of the watched one. False on other drivers.
bool MayTakeFocusBack();

// Where no window manager runs, gives the keyboard focus to the dialog window titled `title`
// (the message box), so that Return and Esc reach it. True once that is done, or when there is
// nothing to do (a window manager runs, or the display is not X11's); false while no such
// window is on the screen yet.
bool FocusDialogWithoutWindowManager(const char* title);

// The watched window is about to be destroyed through SDL. If it has gone already, SDL is told
// it was unmapped, which it would otherwise wait for in vain.
void BeforeDestroyingScreenWindow();

}  // namespace standin::sdl
