// A Wayland window without GL. SDL gives every Wayland window an EGL surface unless it is made
// for Vulkan, and EGL brings Mesa, its software rasteriser and LLVM: some 55 MB of a process
// that, where the compositor scales the page itself, draws nothing through them. So such a
// window is made for Vulkan, over a loader of our own that SDL finds in the program itself: it
// tells SDL of the two extensions it looks for, and nothing ever asks it for more. The
// compositor is looked at beforehand, on a connection of its own, for what its scaling needs.
#include <SDL.h>
#include <SDL_vulkan.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "sdl/environment_list.h"
#include "sdl/wayland/wayland_desktop.h"
#include "viewporter-client-protocol.h"

namespace {

// Vulkan's record of an extension, as its loader fills it in.
struct ExtensionProperties {
  char extensionName[256];
  std::uint32_t specVersion;
};

constexpr std::int32_t kSuccess = 0;
constexpr std::int32_t kIncomplete = 5;
constexpr const char* kExtensions[] = {"VK_KHR_surface", "VK_KHR_wayland_surface"};

std::int32_t EnumerateInstanceExtensions(const char* layer, std::uint32_t* count,
                                         ExtensionProperties* properties) {
  constexpr std::uint32_t kCount = std::size(kExtensions);
  if (layer != nullptr) {
    *count = 0;
    return kSuccess;
  }
  if (properties == nullptr) {
    *count = kCount;
    return kSuccess;
  }
  const std::uint32_t given = std::min(*count, kCount);
  for (std::uint32_t i = 0; i < given; ++i) {
    properties[i] = ExtensionProperties{};
    std::strncpy(properties[i].extensionName, kExtensions[i],
                 sizeof(properties[i].extensionName) - 1);
    properties[i].specVersion = 1;
  }
  *count = given;
  return given < kCount ? kIncomplete : kSuccess;
}

}  // namespace

// What Vulkan's loader hands out: a function, to be cast to the one asked for.
using VulkanFunction = void (*)();

// The loader's one entry point, which SDL looks up by name in the program (the build exports
// it). Only the call SDL makes before a window is answered.
extern "C" __attribute__((visibility("default"))) VulkanFunction vkGetInstanceProcAddr(
    void* instance, const char* name) {
  if (instance == nullptr && name != nullptr &&
      std::strcmp(name, "vkEnumerateInstanceExtensionProperties") == 0) {
    return reinterpret_cast<VulkanFunction>(EnumerateInstanceExtensions);
  }
  return nullptr;
}

namespace standin::sdl {

namespace {

struct Offered {
  bool shm = false;
  bool viewporter = false;
  std::uint32_t compositorVersion = 0;
};

void OnGlobal(void* data, wl_registry*, std::uint32_t, const char* interface,
              std::uint32_t version) {
  auto& offered = *static_cast<Offered*>(data);
  if (ListedInEnvironment("QUILLMERE_WAYLAND_WITHOUT", interface)) {
    return;
  }
  offered.shm |= std::strcmp(interface, wl_shm_interface.name) == 0;
  offered.viewporter |= std::strcmp(interface, wp_viewporter_interface.name) == 0;
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    offered.compositorVersion = version;
  }
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kListener{OnGlobal, OnGlobalRemoved};

// What the compositor's scaling needs: wl_shm, wp_viewporter and damage in buffer pixels.
constexpr std::uint32_t kDamageBufferVersion = 4;

bool CompositorOffersScaling() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    return false;
  }
  Offered offered;
  wl_registry* registry = wl_display_get_registry(display);
  const bool listed = registry != nullptr &&
                      wl_registry_add_listener(registry, &kListener, &offered) == 0 &&
                      wl_display_roundtrip(display) >= 0;
  if (registry != nullptr) {
    wl_registry_destroy(registry);
  }
  wl_display_disconnect(display);
  return listed && offered.shm && offered.viewporter &&
         offered.compositorVersion >= kDamageBufferVersion;
}

}  // namespace

std::uint32_t WindowFlagsWithoutGl() {
  // The empty name is the program itself, where the loader above is.
  if (!CompositorOffersScaling() || SDL_Vulkan_LoadLibrary("") != 0) {
    return 0;
  }
  return SDL_WINDOW_VULKAN;
}

void AfterWindowWithoutGl() {
  SDL_Vulkan_UnloadLibrary();  // the window holds it as long as it needs it
}

}  // namespace standin::sdl
