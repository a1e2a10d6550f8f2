// The picture scaled by the X server itself, through its RENDER extension: the page, in 32-bit
// colour, lives in a 640 x 480 pixmap on the server, which draws it onto the window at a
// whole-number scale. Each frame only the changed spans of the page go to the server, through
// memory shared with it, a fraction of one page whatever the screen's size, and the server
// writes each changed screen pixel once; this side converts only the page's own pixels.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace standin::sdl {

// Sets up the picture on `window` (an X11 window) for the size it has now. False, keeping
// nothing, where this cannot show the page exactly or at all: no RENDER extension, no memory
// shared with the server (MIT-SHM missing, or the server on another machine), a window that is
// not 24 bits deep in 8-bit channels, or a screen the page fits only shrunk or more than eight
// times over. True at once if open.
bool OpenXPicture(SDL_Window* window);
// Gives back what OpenXPicture made; nothing if it is not open. Called before the window goes.
void CloseXPicture();
// Whether pages are drawn this way now.
bool XPictureOpen();

// Draws `page` (640 x 480 indices, rows 640 bytes apart; null: black) through `colours` (256
// colours, 0x00RRGGBB): only the spans that changed since the page drawn before, or, when `all`,
// the whole window, bars too. A window that changed size is fitted first; one the picture can no
// longer be drawn on exactly closes it, and false says the caller must draw the page another way.
bool ShowOnXPicture(const std::uint8_t* page, const std::uint32_t* colours, bool all);

}  // namespace standin::sdl
