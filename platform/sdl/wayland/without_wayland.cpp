// The Wayland extras where the build found no libwayland-client: no compositor is looked at
// before SDL starts on it, and SDL says what it finds.
#include "sdl/wayland/wayland_desktop.h"

namespace standin::sdl {

std::string WaylandCompositorProblem() {
  return "";
}

}  // namespace standin::sdl
