// The full-screen window that shows the 640 x 480 x 8 display mode on the desktop, one for the
// process: opened when the display mode is set, with the way of showing pages on it chosen
// then, and closed when the DirectDraw object goes.
#pragma once

#include <ddraw.h>
#include <windows.h>

#include <cstdint>

#include "common/backend.h"

struct SDL_Window;

namespace standin::sdl {

// Opens the borderless window over the screen the environment names for `owner`, all black,
// without changing the monitor's mode, titled and classed as the owner is: in the full-screen
// state where the desktop gives one (a Wayland compositor, an X window manager), else kept on top
// of the others. False (SDL's reason on stderr) when it cannot. True at once if open.
bool OpenScreen(HWND owner);
// Closes the window and gives the desktop back; nothing if none is open.
void CloseScreen();
// The SDL window of the screen, or null while none is open.
SDL_Window* ScreenWindow();

// Takes the 256 colours that pages are shown in (null: all black); the screen is redrawn in
// them.
void SetScreenColours(const PALETTEENTRY* entries);
// Shows `page` (640 x 480 indices, rows 640 bytes apart; null: black, shown by
// ShowPendingBlack, unless the screen closes or is drawn on first) and keeps it as the page on
// screen; the caller keeps it alive until the next ShowPage or CloseScreen.
void ShowPage(const std::uint8_t* page);
// Shows the black that ShowPage(null) left to show, if it is still to be shown: as the program
// waits.
void ShowPendingBlack();
// Draws the page on screen again, bars too: after the window was uncovered.
void RepaintScreen();
// The window has changed size: the picture is fitted to it, the way of showing it chosen again
// if it was chosen at another size, and drawn again.
void FollowSize();
// The X screen has changed size from `before` to `now`: a window that covers it itself, rather
// than through a window manager, covers it at the new size.
void FollowScreenSize(DesktopExtent before, DesktopExtent now);

// The program stopped animating (it was switched away from): QUILLMERE_STATS=1 does not count
// the time until the next frame.
void PauseFrameCount();
// The window lost the keyboard focus: the program is no longer the active application
// (ScreenDeactivated), and the window gets out of the way so that what the user switched to is
// seen and gets the keys, in the way that lets the user have it back on that desktop. Where a
// window manager gives minimised windows back (and where none runs, as before) it is
// minimised, top-most no more; where it does not, it leaves the full-screen state and steps
// behind; on Wayland it stays as it is, and the compositor shows the other window above it.
// True if a message was posted.
bool ScreenFocusLost();
// The window got the keyboard focus: the program is active again (ScreenActivated), and the
// window is restored, in the full-screen state or top-most again, raised, and drawn again.
// True if a message was posted.
bool ScreenFocusGained();

// The pointer over the screen: shown or hidden. Kept until a screen opens.
void ShowPointer(bool shown);
// Whether the pointer is shown over the screen now (SDL's own state).
bool PointerShownNow();

}  // namespace standin::sdl
