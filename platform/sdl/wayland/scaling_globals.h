// The compositor's globals that its scaling of the page needs
// (present/wayland_compositor_scaled.cpp), bound on an event queue of our own so that SDL never
// dispatches their events.
#pragma once

struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wp_viewporter;

namespace standin::sdl {

struct ScalingGlobals {
  wl_event_queue* queue = nullptr;  // ours: the globals' events and the buffers' releases
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  wp_viewporter* viewporter = nullptr;
  // The compositor samples what it scales with linear filtering, so every page pixel's edges
  // would bleed: mutter, known by the GTK shell it offers. The page is then drawn at the
  // window's size, and the compositor scales nothing.
  bool filtersScaling = false;
};

// Makes the queue and binds on it the globals `display`'s compositor offers (but those
// QUILLMERE_WAYLAND_WITHOUT names), waiting for its answer; false where the queue or the
// registry cannot be made or the connection fails. `globals` must stay where it is until
// released: the registry's events are told to it.
bool BindScalingGlobals(wl_display* display, ScalingGlobals& globals);
// Lets go of whatever BindScalingGlobals made, after the objects made from them.
void ReleaseScalingGlobals(wl_display* display, ScalingGlobals& globals);

}  // namespace standin::sdl
