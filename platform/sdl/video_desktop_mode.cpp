// The desktop's mode, read once SDL's video runs.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "sdl/video_driver.h"

namespace standin::sdl {

// Starts the video before asking SDL for display 0's mode, and sends either step's failure through
// one shared report.
bool ReadDesktopMode(SDL_DisplayMode& mode) {
  static bool told = false;
  std::string why;
  if (!StartVideo()) {
    why = VideoProblem();
  } else if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    why = std::string("cannot read the desktop's size: ") + SDL_GetError();
  } else {
    return true;
  }
  // Later failures still return false but print nothing, even when their reason differs from the
  // first.
  if (!told) {
    std::fprintf(stderr, "standin: %s\n", why.c_str());
    told = true;
  }
  return false;
}

}  // namespace standin::sdl
