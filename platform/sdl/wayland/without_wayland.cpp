// The Wayland extras where the build found no libwayland-client: no compositor is looked at
// before SDL starts on it, libwayland speaks for itself, SDL says what it finds, and pages go
// through SDL's renderer there.
#include "sdl/present/present_path.h"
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

void WatchWaylandSeats(wl_display*) {}

bool WaylandKeyboardsAllGone() {
  return false;
}

std::string WaylandConnectionFailure() {
  return "";
}

std::unique_ptr<PresentPath> OpenCompositorScaledPicture(SDL_Window*, std::string&) {
  return nullptr;
}

std::uint32_t WindowFlagsWithoutGl() {
  return 0;
}

void AfterWindowWithoutGl() {}

}  // namespace standin::sdl
