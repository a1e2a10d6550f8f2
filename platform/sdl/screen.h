// The full-screen window that shows the 640 x 480 x 8 display mode on the desktop, one for the
// process: opened when the display mode is set, with the way of showing pages on it chosen
// then, and closed when the DirectDraw object goes.
#pragma once

#include <ddraw.h>
#include <windows.h>

#include <cstdint>

struct SDL_Window;

namespace standin::sdl {

// Opens the borderless full-screen window for `owner`, all black, without changing the
// monitor's mode, titled and classed as the owner is; false (SDL's reason on stderr) when it
// cannot. True at once if open.
bool OpenScreen(HWND owner);
// Closes the window and gives the desktop back; nothing if none is open.
void CloseScreen();
// The SDL window of the screen, or null while none is open.
SDL_Window* ScreenWindow();

// Takes the 256 colours that pages are shown in (null: all black); the screen is redrawn in
// them.
void SetScreenColours(const PALETTEENTRY* entries);
// Shows `page` (640 x 480 indices, rows 640 bytes apart; null: black) and keeps it as the page
// on screen; the caller keeps it alive until the next ShowPage or CloseScreen.
void ShowPage(const std::uint8_t* page);
// Draws the page on screen again, bars too: after the window was uncovered or resized.
void RepaintScreen();

// The program is no longer the active application: the window gives up being top-most and is
// minimised, so that what the user switched to is seen (where a window manager acts on it).
void StepAside();
// The program is active again: the window is restored, top-most and raised, and drawn again.
void ComeToFront();

// The pointer over the screen: shown or hidden. Kept until a screen opens.
void ShowPointer(bool shown);
// Whether the pointer is shown over the screen now (SDL's own state).
bool PointerShownNow();

}  // namespace standin::sdl
