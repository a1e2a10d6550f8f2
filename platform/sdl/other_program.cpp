// Other programs' windows on the desktop: seen on X11, where any client may look at the others'
// windows and ask for one to be brought to the front; a Wayland compositor shows a client no
// other client's windows, so there none is found.
#include "common/backend.h"
#include "common/screen_request.h"
#include "sdl/x11/other_program_window.h"

namespace standin {

std::uint64_t FindOtherProgramWindow(const char* className, const char* title) {
  // A copy that shows the picture in a window, of its own or one it was given (a screen
  // saver's, one for each screen), takes no screen from another copy: none is looked for.
  if (RequestedScreen().place != ScreenPlace::kFullScreen) {
    return 0;
  }
  return sdl::FindOtherProgramX11Window(className, title);
}

bool BringOtherProgramWindowToFront(std::uint64_t window) {
  return sdl::BringX11WindowToFront(window);
}

}  // namespace standin
