// The keyboards of the seats under the screen window, and a mend to SDL's keyboard.
//
// A keyboard that goes (a virtual keyboard whose tool has ended, a remote desktop's per-
// connection keyboard) takes the seat's last keyboard with it: the compositor says it left the
// window, and SDL reports the focus lost, though the window is still the one in front. The
// seats are watched here, on a queue of our own, so that such a leave is told from a real one.
//
// SDL 2.26 looks up the keys a keyboard holds as it enters the window in the layout the
// keyboard's modifiers last named, and before the first of them it names none (layout
// 0xFFFFFFFF). libxkbcommon 1.5 brings that into range as layout 1 for a key of a single layout,
// one past the key's last, and reads garbage there: the program died at the first key of a
// virtual keyboard (wtype's) held as the keyboard entered. The lookup SDL calls is taken here
// first, and a layout that is none is read as the first.
#include <dlfcn.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "sdl/wayland/wayland_desktop.h"

extern "C" {

struct xkb_keymap;

// libxkbcommon's lookup, under its own name, so that SDL, which links the library, calls this
// one. The keymap's own rules apply to every layout but none.
int xkb_keymap_key_get_syms_by_level(xkb_keymap* keymap, std::uint32_t key, std::uint32_t layout,
                                     std::uint32_t level, const std::uint32_t** symsOut) {
  using Lookup =
      int (*)(xkb_keymap*, std::uint32_t, std::uint32_t, std::uint32_t, const std::uint32_t**);
  static const auto library =
      reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "xkb_keymap_key_get_syms_by_level"));
  // A key before any keymap has no symbols.
  if (keymap == nullptr || library == nullptr) {
    *symsOut = nullptr;
    return 0;
  }
  // Negative as the library reads it: none yet.
  if (static_cast<std::int32_t>(layout) < 0) {
    layout = 0;
  }
  return library(keymap, key, layout, level, symsOut);
}

}  // extern "C"

namespace standin::sdl {

namespace {

// A compositor has a seat or two; more are not looked at.
constexpr std::size_t kSeats = 8;

struct Seat {
  wl_seat* seat = nullptr;
  std::uint32_t name = 0;
  bool keyboard = false;
};

struct SeatWatch {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  std::array<Seat, kSeats> seats{};
};

SeatWatch watch;

void OnCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
  static_cast<Seat*>(data)->keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener{OnCapabilities, OnSeatName};

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  if (std::strcmp(interface, wl_seat_interface.name) != 0) {
    return;
  }
  const auto free = std::find_if(watch.seats.begin(), watch.seats.end(),
                                 [](const Seat& s) { return s.seat == nullptr; });
  if (free == watch.seats.end()) {
    return;
  }
  free->name = name;
  free->keyboard = false;
  // Version 1 has the capabilities; the name came later.
  free->seat = static_cast<wl_seat*>(
      wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 1u)));
  wl_seat_add_listener(free->seat, &kSeatListener, &*free);
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t name) {
  for (Seat& s : watch.seats) {
    if (s.seat != nullptr && s.name == name) {
      wl_seat_destroy(s.seat);
      s = Seat{};
    }
  }
}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

void StopWatching() {
  for (Seat& s : watch.seats) {
    if (s.seat != nullptr) {
      wl_seat_destroy(s.seat);
    }
    s = Seat{};
  }
  if (watch.registry != nullptr) {
    wl_registry_destroy(watch.registry);
  }
  if (watch.queue != nullptr) {
    wl_event_queue_destroy(watch.queue);
  }
  watch = SeatWatch{};
}

}  // namespace

void WatchWaylandSeats(wl_display* display) {
  if (watch.display == display) {
    return;
  }
  StopWatching();
  if (display == nullptr) {
    return;
  }
  watch.display = display;
  watch.queue = wl_display_create_queue(display);
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (watch.queue == nullptr || wrapped == nullptr) {
    if (wrapped != nullptr) {
      wl_proxy_wrapper_destroy(wrapped);
    }
    StopWatching();
    return;
  }
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), watch.queue);
  watch.registry = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  if (watch.registry == nullptr ||
      wl_registry_add_listener(watch.registry, &kRegistryListener, nullptr) != 0) {
    StopWatching();
    return;
  }
  // The seats, then what they have.
  wl_display_roundtrip_queue(display, watch.queue);
  wl_display_roundtrip_queue(display, watch.queue);
}

bool WaylandKeyboardsAllGone() {
  if (watch.queue == nullptr) {
    return false;
  }
  // The compositor says a keyboard has gone from its seat as it says the keyboard left: one
  // round trip brings whatever it said before now.
  if (wl_display_roundtrip_queue(watch.display, watch.queue) < 0) {
    return false;
  }
  return std::none_of(watch.seats.begin(), watch.seats.end(),
                      [](const Seat& s) { return s.seat != nullptr && s.keyboard; });
}

}  // namespace standin::sdl
