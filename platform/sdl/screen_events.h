// What the desktop tells the screen window, turned into the messages the program reads and the
// state of its pages.
#pragma once

#include <cstdint>

union SDL_Event;

namespace standin::sdl {

// The screen has just opened in front of everything: its owner becomes the active application
// (WM_ACTIVATEAPP, wParam 1), as when a program's full-screen window comes to the front.
void ScreenOpened();
// The screen is closing: the program is no longer active, and no message says so.
void ScreenClosing();

// Turns one SDL event into the messages it means for the screen's owner: focus gained or lost
// into WM_ACTIVATEAPP, keys into WM_KEYDOWN / WM_KEYUP, a close request into WM_CLOSE, the
// pointer moving into WM_SETCURSOR (sent, as when the screen opens). Losing the focus or being
// minimised also loses the pages. Returns true if it posted a message.
bool TranslateEvent(const SDL_Event& event);

// How many times the pages were lost since the process began.
std::uint32_t PagesLostCount();
// Whether the screen is back in front (active, not minimised), so lost pages can be restored.
bool ScreenInFront();

}  // namespace standin::sdl
