// Where the build found libwayland-client but not the protocol descriptions and the scanner
// that make wp_viewporter's calls: the compositor is not asked to scale the page, and pages go
// through SDL's renderer.
#include <SDL.h>

#include <cstring>

#include "sdl/present/present_path.h"
#include "sdl/wayland/wayland_desktop.h"

namespace standin::sdl {

std::unique_ptr<PresentPath> OpenCompositorScaledPicture(SDL_Window*, std::string& whyNot) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "wayland") == 0) {
    whyNot = "this build cannot ask the compositor to scale them (built without wayland-protocols)";
  }
  return nullptr;
}

std::uint32_t WindowFlagsWithoutGl() {
  return 0;
}

void AfterWindowWithoutGl() {}

}  // namespace standin::sdl
