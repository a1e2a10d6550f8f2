// The full-screen window that shows the 640 x 480 x 8 display mode on the desktop, one for the
// process: opened by SetDisplayMode, closed when the DirectDraw object goes.
#pragma once

#include <cstdint>

#include <ddraw.h>

struct SDL_Window;

namespace standin::sdl {

// Opens the borderless full-screen window for `owner`, all black, without changing the
// monitor's mode; false (SDL's reason on stderr) when it cannot. True at once if open.
bool OpenScreen(HWND owner);
// Closes the window and gives the desktop back; nothing if none is open.
void CloseScreen();
// The window the screen belongs to, or null while none is open.
HWND ScreenOwner();
// The SDL window of the screen, or null while none is open.
SDL_Window* ScreenWindow();

// Takes the 256 colours that pages are shown in; the screen is redrawn in them.
void SetScreenColours(const PALETTEENTRY* entries);
// Shows `page` (640 x 480 indices, rows 640 bytes apart) and keeps it as the page on screen;
// the caller keeps it alive until ForgetPage.
void ShowPage(const std::uint8_t* page);
// Draws the page on screen again, bars too: after the window was uncovered or resized.
void RepaintScreen();
// `page` is about to be freed: it is no longer drawn.
void ForgetPage(const std::uint8_t* page);

// The pages were lost (the full screen went away) and stay lost until RestorePages.
bool PagesLost();
void LosePages();
void RestorePages();

// The pointer over the screen: shown or hidden. Kept until a screen opens.
void ShowPointer(bool shown);

}  // namespace standin::sdl
