// The displays SDL's video is tried on, as the environment names them.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sdl/video_tries.h"

namespace standin::sdl {

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The displays to try, in order: the driver the user asked for, or the displays named.
std::vector<NamedDisplay> DisplaysToTry() {
  const char* x = Environment("DISPLAY");
  const char* wayland = Environment("WAYLAND_DISPLAY");
  if (const char* asked = Environment("SDL_VIDEODRIVER")) {
    // The user's choice, invisible drivers too.
    if (std::strcmp(asked, "x11") == 0) {
      return {NamedDisplay{"x11", x, {}}};
    }
    if (std::strcmp(asked, "wayland") == 0) {
      return {NamedDisplay{"wayland", wayland, {}}};
    }
    return {NamedDisplay{asked, nullptr, {}}};
  }
  // Only the displays the environment names, X11 first: SDL would otherwise go on to Wayland
  // with no compositor (and libwayland's complaint) or to a driver that draws nowhere.
  std::vector<NamedDisplay> displays;
  if (x != nullptr) {
    displays.push_back(NamedDisplay{"x11", x, {}});
  }
  if (wayland != nullptr) {
    displays.push_back(NamedDisplay{"wayland", wayland, {}});
  }
  return displays;
}

}  // namespace standin::sdl
