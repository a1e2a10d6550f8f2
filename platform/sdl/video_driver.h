// SDL's video, started on first need and only on a driver that shows a picture to the user.
#pragma once

#include <string>

namespace standin::sdl {

// Starts SDL's video the first time it is asked; true once it runs on a driver that shows a
// picture. A driver that draws nowhere ("offscreen", "dummy", "evdev") is refused unless
// SDL_VIDEODRIVER names it. The answer is kept: later calls return it at once. SDL takes the
// name the desktop knows the program's windows by (X11's WM_CLASS, Wayland's app id) as its
// video starts: the window class registered last, unless SDL_VIDEO_X11_WMCLASS is set.
bool VideoReady();

// Why VideoReady() said no ("no display: ..."); empty while it has not.
const std::string& VideoProblem();

// True when `driver` draws nowhere a user can see.
bool IsInvisibleDriver(const char* driver);

}  // namespace standin::sdl
