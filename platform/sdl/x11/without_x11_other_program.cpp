// Where the build found no X11: no other program's window is ever seen.
#include "sdl/x11/other_program_window.h"

namespace standin::sdl {

std::uint64_t FindOtherProgramX11Window(const char*, const char*) {
  return 0;
}

bool BringX11WindowToFront(std::uint64_t) {
  return false;
}

}  // namespace standin::sdl
