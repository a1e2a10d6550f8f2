// SDL's video, started on first need, on the displays the environment names, and ended with the
// program when the display goes.
#pragma once

#include <SDL_video.h>

#include <string>

namespace standin::sdl {

// Starts SDL's video the first time it is asked; true once it runs. SDL_VIDEODRIVER, when set,
// decides; otherwise X11 is tried when DISPLAY is set and Wayland when WAYLAND_DISPLAY is, X11
// first, and nothing else. A display that is not there yet, or refuses for a moment, is tried
// again for a moment, while the others named are tried too, and the first that opens is taken;
// one that cannot open however long it is waited for (a name that is no display's, a screen the
// server lacks, a compositor that lacks a seat) is not tried again. The answer is kept: later
// calls return it at once. SDL takes the names the desktop knows the program's windows by as its
// video starts, unless SDL_VIDEO_X11_WMCLASS is set: X11's class hint is the window class
// registered last, and Wayland's app id the program's id, which its desktop entry is named for.
bool StartVideo();

// Why StartVideo() said no, in one line naming the display ("cannot open the X display
// \":5\": Connection refused"); empty while it has not.
const std::string& VideoProblem();

// Whether the video runs on X11's driver, where the X11 extras (x11/x11_desktop.h) apply.
bool VideoOnX11();
// Whether it runs on Wayland's.
bool VideoOnWayland();

// The desktop's mode, its size and format, SDL's video started first; false when there is no
// display or its mode cannot be read, and then why on stderr, once in the process.
bool ReadDesktopMode(SDL_DisplayMode& mode);

// Ends the program at once with exit code 1 when the display it runs on has gone (its server
// ended, or closed the connection): one line on stderr naming the display, with `why` if it is
// not empty, and nothing more asked of the display.
[[noreturn]] void EndForLostDisplay(const std::string& why);

}  // namespace standin::sdl
