// Shared between the files that start SDL's video (video_driver.cpp and video_*.cpp) and
// nothing else: the displays the environment names, one try of each, and what a try needs.
#pragma once

#include <string>
#include <vector>

namespace standin::sdl {

class XServerHold;

// How one try of a display went.
enum class Outcome {
  kOpened,
  kNotYet,  // not there yet, or refusing for now: worth another try
  kNever,   // no try will open it
};

// One display to try: SDL's driver for it and the name the environment gives it.
struct NamedDisplay {
  const char* driver;   // "x11", "wayland", or another driver the user asked for
  const char* name;     // DISPLAY's or WAYLAND_DISPLAY's value; null when none is set
  std::string problem;  // why the last try did not open it, in words naming it
  Outcome last = Outcome::kNotYet;
};

// The environment variable `name`'s value; null when it is unset or empty.
const char* Environment(const char* name);

// The displays to try, in order: the driver the user asked for (SDL_VIDEODRIVER), or the
// displays DISPLAY and WAYLAND_DISPLAY name, X11 first (video_displays_named.cpp).
std::vector<NamedDisplay> DisplaysToTry();

// Starts SDL's video on `driver`; false, with SDL's reason in SDL_GetError, where it does not
// (video_driver.cpp).
bool InitOn(const char* driver);

// One try of `display`, X11's while `hold` keeps the server from resetting (video_try_x.cpp),
// or Wayland's (video_try_wayland.cpp); `display.problem` says why it did not open.
Outcome TryX(NamedDisplay& display, XServerHold& hold);
Outcome TryWayland(NamedDisplay& display);

// Why a connection to the local socket at `path` fails (and its errno in `error`), or empty if
// it can be made (video_socket_probe.cpp).
std::string SocketProblem(const std::string& path, int& error);
// Whether a socket that failed with `error` may yet take connections.
bool ServerMayComeUp(int error);

// Whether `name` is an X display's name, and the local socket it names (video_x_display_name.cpp).
bool ParseXName(const char* name, std::string& localSocket);

}  // namespace standin::sdl
