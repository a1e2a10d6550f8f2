// The Wayland connection under the screen window: once the compositor has gone, libwayland
// holds the error that ended it, and SDL would only ask for a quit (the same as Esc) or, on
// some compositors, poll the dead connection for ever.
#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "sdl/wayland/wayland_desktop.h"

namespace standin::sdl {

namespace {

wl_display* watched = nullptr;

}  // namespace

void WatchWaylandConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  watched = window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
                    info.subsystem == SDL_SYSWM_WAYLAND
                ? info.info.wl.display
                : nullptr;
  WatchWaylandSeats(watched);
}

std::string WaylandConnectionFailure() {
  if (watched == nullptr) {
    return "";
  }
  const int error = wl_display_get_error(watched);
  if (error == 0) {
    return "";
  }
  // A protocol error: libwayland's message names the object and the error, and is the reason.
  const std::string said = TakeWaylandMessage();
  return error == EPROTO && !said.empty() ? said : std::strerror(error);
}

}  // namespace standin::sdl
