// The end of the program when the display it runs on goes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sdl/video_driver.h"
#include "sdl/video_tries.h"

namespace standin::sdl {

void EndForLostDisplay(const std::string& why) {
  const bool onX11 = VideoOnX11();
  const char* name = Environment(onX11 ? "DISPLAY" : "WAYLAND_DISPLAY");
  std::fprintf(stderr, "standin: lost the connection to the %s display \"%s\"%s%s\n",
               onX11 ? "X" : "Wayland", name != nullptr ? name : "wayland-0",
               why.empty() ? "" : ": ", why.c_str());
  std::fflush(stderr);
  // Nothing is given back: the display that held it has gone, and asking it would only fail.
  std::_Exit(1);
}

}  // namespace standin::sdl
