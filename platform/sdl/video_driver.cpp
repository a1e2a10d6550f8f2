// Lazy start of SDL's video and the refusal of drivers that would run the program unseen.
#include "sdl/video_driver.h"

#include <SDL.h>

#include <strings.h>
#include <cstdlib>
#include <cstring>

#include "common/shared_layer.h"

namespace standin::sdl {

namespace {

enum class VideoState { NotTried, Ready, Refused };

VideoState state = VideoState::NotTried;
std::string problem;

bool NamedByUser(const char* driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked != nullptr && driver != nullptr && strcasecmp(asked, driver) == 0;
}

}  // namespace

bool IsInvisibleDriver(const char* driver) {
  if (driver == nullptr) {
    return true;
  }
  for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
    if (strncasecmp(driver, invisible, std::strlen(invisible)) == 0) {
      return true;
    }
  }
  return false;
}

bool VideoReady() {
  if (state != VideoState::NotTried) {
    return state == VideoState::Ready;
  }
  const char* className = NewestClassName();
  if (className[0] != '\0' && std::getenv("SDL_VIDEO_X11_WMCLASS") == nullptr) {
    setenv("SDL_VIDEO_X11_WMCLASS", className, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", className, 0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    problem = std::string("no display to show the picture on (") + SDL_GetError() + ")";
    state = VideoState::Refused;
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsInvisibleDriver(driver) && !NamedByUser(driver)) {
    problem = std::string("no display to show the picture on (SDL chose the '") +
              (driver != nullptr ? driver : "") +
              "' video driver, which shows nothing; set SDL_VIDEODRIVER to it to run unseen)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state = VideoState::Refused;
    return false;
  }
  state = VideoState::Ready;
  return true;
}

const std::string& VideoProblem() {
  return problem;
}

}  // namespace standin::sdl
