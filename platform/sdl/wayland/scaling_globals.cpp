/*
 * Gathers the globals for compositor scaling through a registry on a private queue: binding fills
 * the caller's struct from inside the round trip's callbacks, and release takes it apart again and
 * empties it.
 */
#include "sdl/wayland/scaling_globals.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sdl/environment_list.h"
#include "viewporter-client-protocol.h"

namespace standin::sdl {

namespace {

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto& g = *static_cast<ScalingGlobals*>(data);
  // A compositor without it, as far as the program is concerned.
  if (ListedInEnvironment("QUILLMERE_WAYLAND_WITHOUT", interface)) {
    return;
  }
  // The lower version is bound: an offer of 2 with 1 wanted gives 1, since asking above the offer
  // is a protocol error.
  const auto bind = [&](const wl_interface* kind, std::uint32_t wanted) {
    return wl_registry_bind(registry, name, kind, std::min(version, wanted));
  };
  // Or-ed in, so that later globals do not clear it; a gtk_shell1 named in the environment
  // variable returned above and leaves it false.
  g.filtersScaling |= std::strcmp(interface, "gtk_shell1") == 0;
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && g.shm == nullptr) {
    g.shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && g.viewporter == nullptr) {
    g.viewporter = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
  }
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

}  // namespace

// True means only that the listing arrived: `shm` and `viewporter` may still be null. After false,
// `globals` may hold a queue or registry, which ReleaseScalingGlobals frees.
bool BindScalingGlobals(wl_display* display, ScalingGlobals& globals) {
  globals.queue = wl_display_create_queue(display);
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (globals.queue == nullptr || wrapped == nullptr) {
    if (wrapped != nullptr) {
      wl_proxy_wrapper_destroy(wrapped);
    }
    return false;
  }
  // The queue is set on a wrapper, leaving the display's own queue alone; the registry, and what
  // is bound from it, inherit this one.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), globals.queue);
  globals.registry = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  return globals.registry != nullptr &&
         wl_registry_add_listener(globals.registry, &kRegistryListener, &globals) == 0 &&
         wl_display_roundtrip_queue(display, globals.queue) >= 0;
}

void ReleaseScalingGlobals(wl_display* display, ScalingGlobals& globals) {
  if (globals.viewporter != nullptr) {
    wp_viewporter_destroy(globals.viewporter);
  }
  if (globals.shm != nullptr) {
    wl_shm_destroy(globals.shm);
  }
  // Proxies go before their queue, which must outlive them.
  if (globals.registry != nullptr) {
    wl_registry_destroy(globals.registry);
  }
  if (globals.queue != nullptr) {
    // Whatever the compositor still says of these objects goes nowhere.
    wl_display_flush(display);
    wl_event_queue_destroy(globals.queue);
  }
  globals = ScalingGlobals{};
}

}  // namespace standin::sdl
