// The Wayland extras where the build found no libwayland-client: no compositor is looked at
// before SDL starts on it, libwayland speaks for itself, and SDL says what it finds.
#include "sdl/wayland/wayland_desktop.h"

namespace standin::sdl {

std::string WaylandCompositorProblem() {
  return "";
}

void KeepWaylandMessages() {}

std::string TakeWaylandMessage() {
  return "";
}

void WatchWaylandConnection(SDL_Window*) {}

std::string WaylandConnectionFailure() {
  return "";
}

}  // namespace standin::sdl
