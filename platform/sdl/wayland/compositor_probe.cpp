// Lists the compositor's globals with one round trip.
#include "sdl/wayland/wayland_desktop.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace standin::sdl {

namespace {

// Each flag starts false and is raised when the registry announces that interface, so one still
// false after the round trip means the compositor lacks it.
struct Globals {
  bool compositor = false;
  bool shm = false;
  bool shell = false;
  bool seat = false;
  bool output = false;
};

// Runs once per announced global, so `|=` keeps a flag raised by an earlier call: wl_seat followed
// by wl_shm leaves both true.
void OnGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  auto& globals = *static_cast<Globals*>(data);
  globals.compositor |= std::strcmp(interface, "wl_compositor") == 0;
  globals.shm |= std::strcmp(interface, "wl_shm") == 0;
  globals.shell |= std::strcmp(interface, "xdg_wm_base") == 0;
  globals.seat |= std::strcmp(interface, "wl_seat") == 0;
  globals.output |= std::strcmp(interface, "wl_output") == 0;
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kListener{OnGlobal, OnGlobalRemoved};

}  // namespace

// Asks over a connection of its own, closed before returning; empty means no objection was found.
std::string WaylandCompositorProblem() {
  wl_display* display = wl_display_connect(nullptr);
  // No connection counts as no objection: TryWayland then goes on to SDL's start, whose failure
  // supplies the message.
  if (display == nullptr) {
    return "";
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  std::string problem;
  // The listener goes on before the round trip, which returns only once the globals' announcements
  // have been dispatched to it.
  if (registry == nullptr || wl_registry_add_listener(registry, &kListener, &globals) != 0 ||
      wl_display_roundtrip(display) < 0) {
    problem = "the compositor does not answer";
  } else if (!globals.seat) {
    problem = "the compositor has no seat, so no keyboard to take Esc";
  } else if (!globals.output) {
    problem = "the compositor has no output to show the picture on";
  } else if (!globals.compositor || !globals.shm || !globals.shell) {
    problem = "the compositor offers no desktop windows (wl_compositor, wl_shm, xdg_wm_base)";
  }
  // The registry belongs to the connection, so it goes first.
  if (registry != nullptr) {
    wl_registry_destroy(registry);
  }
  wl_display_disconnect(display);
  return problem;
}

}  // namespace standin::sdl
