// The seam's upward half: what a backend tells the shared layer of its desktop, in the
// desktop's own terms. The shared layer alone turns it into the program's messages: it builds
// them, tells the program of a change of activation once (and one still waiting in the queue
// gives way to a newer one from the desktop; the program's own posts are queued as given),
// counts the pages lost and answers whether lost pages can be had back. Each call reaches the
// window the screen was opened for and does nothing while no screen is open. Single-threaded:
// called on the program's one thread.
#pragma once

#include <windows.h>

namespace standin {

// Whether the shared layer takes input from the desktop now. A backend takes its desktop's input
// only while this is true and leaves the rest waiting in its own queue until it is again, so
// nothing that reaches the program is lost and the program's own posts always find room.
bool InputWanted();

// A key went down (`repeat`: it was down already, the desktop repeating it) or up. `virtualKey`
// is the platform's code for it, 0 for a key that has none (then nothing is posted); `scanCode`
// the keyboard's own, 0 where the desktop gives none. WM_KEYDOWN or WM_KEYUP; true if posted.
bool KeyWentDown(WPARAM virtualKey, unsigned scanCode, bool repeat);
bool KeyWentUp(WPARAM virtualKey, unsigned scanCode);

// The screen came to the front with the keyboard focus: lost pages can be had back, and the
// program becomes the active application (WM_ACTIVATEAPP 1, unless that is what it was told
// last). True if posted.
bool ScreenActivated();
// The screen lost the focus, or was minimised or hidden: its pages are lost and cannot be had
// back until it is activated again, and the program is no longer the active application
// (WM_ACTIVATEAPP 0, unless that is what it was told last). True if posted.
bool ScreenDeactivated();
// The screen's pages were lost while it stays in front (the display was taken from it for a
// moment): counted, nothing posted.
void ScreenPagesLost();
// The user, or another client, closed the screen: WM_CLOSE. True if posted.
bool ScreenClosed();
// The pointer is over the screen (it moved, or the screen opened under it): the program is
// asked which pointer shows (WM_SETCURSOR, sent at once).
void PointerOverScreen();

// A message the desktop posts to `window` as it stands (the scripted double's scheduled
// messages): queued as the desktop's, so a WM_ACTIVATEAPP still waiting for `window` gives way
// to a newer one, which goes after the input that came before it. True if posted.
bool PostFromDesktop(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the program was last told it is the active application.
bool ProgramActive();

}  // namespace standin
