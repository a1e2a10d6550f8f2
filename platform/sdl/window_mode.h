// The picture in a window rather than over the whole screen, as the command line asked
// (common/screen_request.h): a resizable, decorated window of the program's own among the
// desktop's others, or a window another program gave it (a screen saver's, the root window).
// What the screen window does otherwise (screen.cpp) serves both: the way of showing pages on
// it, chosen again as its size changes, puts the picture at the largest whole scale that fits,
// centred between black bars.
#pragma once

#include <SDL_video.h>

union SDL_Event;

namespace standin::sdl {

// The size the program's own window starts at: the page's, or the largest whole multiple of it
// that fits in four fifths of a desktop this size (never less than the page's).
SDL_Point FirstWindowSize(int desktopWidth, int desktopHeight);

// Opens the window the command line asked for, titled `title`: the program's own, on the first
// display, at FirstWindowSize of `desktop`, hidden until shown where the driver allows; or the
// given X window, which stays the other program's. Null, why on stderr, when it cannot.
SDL_Window* OpenRequestedWindow(const char* title, const SDL_DisplayMode& desktop);

// The events a window takes otherwise than the full-screen window does: true when `event` was
// taken here, and then `posted` says whether it posted a message. In the program's own window
// the effect goes on while another window has the focus and pauses while the window is
// minimised or hidden; F11 and a double-click put it over the whole screen and back. A given
// window takes no keys, asks nothing of the focus and never comes to the front.
bool TranslateWindowedEvent(const SDL_Event& event, bool& posted);

}  // namespace standin::sdl
