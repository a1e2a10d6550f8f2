// The program's window, its procedure and the start-up sequence that WinMain runs.
#pragma once

#include <windows.h>

// Non-zero while the program is the active application; set from WM_ACTIVATEAPP.
extern BOOL appActive;
// The pointer shown over the window; none, so the pointer is hidden.
extern HCURSOR cursorHandle;

// Registers the window class and creates the borderless top-most window over the desktop,
// then shows it with `showState`; returns the window, or null when none could be made.
HWND CreateAppWindow(HINSTANCE instance, int showState);

// The window procedure: frame ticks while active, Esc closes, the pointer stays hidden, and
// closing releases the display and ends the message loop.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// WinMain (declared with the platform calls) runs the start-up sequence and the message loop.
// It returns 0 after Esc, and 1 when the window, the display or the images could not be had.
