// SDL's video, started on first need and only on a driver that shows a picture to the user.
#pragma once

#include <string>

namespace standin::sdl {

// Starts SDL's video the first time it is asked; true once it runs on a driver that shows a
// picture. A driver that draws nowhere ("offscreen", "dummy", "evdev") is refused unless
// SDL_VIDEODRIVER names it. The answer is kept: later calls return it at once.
bool VideoReady();

// Has the desktop know the program's windows by `className` (X11's WM_CLASS, Wayland's app
// id) unless SDL_VIDEO_X11_WMCLASS is set already. SDL reads the name only as its video starts,
// so video that runs already is started again. Returns VideoReady().
bool VideoReadyAs(const char* className);

// Why VideoReady() said no ("no display: ..."); empty while it has not.
const std::string& VideoProblem();

// True when `driver` draws nowhere a user can see.
bool IsInvisibleDriver(const char* driver);

}  // namespace standin::sdl
