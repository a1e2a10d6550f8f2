// SDL's video, started on first need, on the displays the environment names.
#pragma once

#include <SDL_video.h>

#include <string>

namespace standin::sdl {

// Starts SDL's video the first time it is asked; true once it runs. SDL_VIDEODRIVER, when set,
// decides; otherwise X11 is tried when DISPLAY is set and Wayland when WAYLAND_DISPLAY is, each
// again for a moment while its server refuses, and nothing else. The answer is kept: later calls
// return it at once. SDL takes the name the desktop knows the program's windows by (X11's class
// hint, Wayland's app id) as its video starts: the window class registered last, unless
// SDL_VIDEO_X11_WMCLASS is set.
bool StartVideo();

// Why StartVideo() said no, in one line naming the display ("cannot open the X display
// \":5\": Connection refused"); empty while it has not.
const std::string& VideoProblem();

// Whether the video runs on X11's driver, where the X11 extras (x11/x11_desktop.h) apply.
bool VideoOnX11();

// The desktop's mode, its size and format, SDL's video started first; false when there is no
// display or its mode cannot be read, and then why on stderr, once in the process.
bool ReadDesktopMode(SDL_DisplayMode& mode);

}  // namespace standin::sdl
