// The display: an exclusive full-screen 640 x 480 mode with 8 bits a pixel, a two-page flipping
// chain, the lighting palette, and the frames presented through it.
#pragma once

#include <windows.h>

#include <ddraw.h>

// The DirectDraw objects; one for the process, all null until InitDisplay.
struct DisplayDevice {
  LPDIRECTDRAW directDraw = nullptr;         // given back by ReleaseDisplay
  LPDIRECTDRAWSURFACE primary = nullptr;     // the visible page and its chain; ReleaseDisplay
  LPDIRECTDRAWSURFACE backBuffer = nullptr;  // the hidden page; goes with the primary
  LPDIRECTDRAWPALETTE palette = nullptr;  // given back only when ApplyLightingPalette replaces it
};

extern DisplayDevice theDisplay;

// Start-up, once the window is shown: the display mode, the flipping chain and the frame timer
// (id 1, every `tickMs`). On failure releases the display, shows the failing result in a
// message box (ShowStartFailure), destroys the window and returns false.
bool InitDisplay(HWND window, DWORD width, DWORD height, DWORD bitsPerPixel, UINT tickMs);

// Start-up, after the effect: builds the lighting ramp and makes it the screen's palette.
// Leaves the display as it was when no table can be had.
void ApplyLightingPalette();

// Each frame tick while the program is active: locks the back page, steps the effect, copies
// its FrameBuffer in row by row and flips. A page that cannot be locked skips the frame, and
// the effect stays where it was. Lost pages are restored, the display mode set again first if
// the screen was left in another.
void PresentFrame();

// The last step of PresentFrame: shows the back page; restores pages that were lost.
void FlipPages();

// A start that failed tells the user why where they can read it: gives the display back and
// hides the full-screen top-most window, which would cover the box, then shows `text` in a box
// owned by the window with one OK button and returns once it is closed.
void ShowStartFailure(HWND window, const char* text, const char* caption);

// From the window's destroy handling: gives back the primary and the DirectDraw object. Safe
// more than once and after a set-up that failed part way.
void ReleaseDisplay();
