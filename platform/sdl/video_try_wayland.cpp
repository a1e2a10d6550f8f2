// One try of SDL's video on the Wayland display WAYLAND_DISPLAY names, the compositor looked at
// first, and why it did not open in words naming it.
#include <SDL.h>

#include <string>

#include "sdl/video_tries.h"
#include "sdl/wayland/wayland_desktop.h"

namespace standin::sdl {

Outcome TryWayland(NamedDisplay& display) {
  const char* name = display.name != nullptr ? display.name : "wayland-0";
  const std::string named = std::string("cannot open the Wayland display \"") + name + "\": ";
  std::string path = name;
  if (path[0] != '/') {
    const char* runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime == nullptr) {
      display.problem = named + "XDG_RUNTIME_DIR, the folder its socket is in, is not set";
      return Outcome::kNever;
    }
    path = std::string(runtime) + "/" + path;
  }
  int error = 0;
  const std::string why = SocketProblem(path, error);
  if (!why.empty()) {
    display.problem = named + why;
    return ServerMayComeUp(error) ? Outcome::kNotYet : Outcome::kNever;
  }
  const std::string unusable = WaylandCompositorProblem();
  if (!unusable.empty()) {
    display.problem = std::string("cannot use the Wayland display \"") + name + "\": " + unusable;
    return Outcome::kNever;
  }
  if (InitOn("wayland")) {
    return Outcome::kOpened;
  }
  // libwayland's own word, where SDL gives none.
  const std::string libwayland = TakeWaylandMessage();
  const std::string sdlSays = SDL_GetError();
  display.problem = named + (sdlSays.empty() ? libwayland : sdlSays);
  return Outcome::kNever;
}

}  // namespace standin::sdl
