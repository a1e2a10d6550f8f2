// The program's icon on its X11 window, as _NET_WM_ICON, which task bars, window switchers and
// pagers show. The pixels are the program's own, linked into it by its build as the Windows
// exe's icon resource is; a program linked without them (a test) leaves the window without.
#include <X11/Xatom.h>

#include <climits>
#include <cstddef>

#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

// Each size's width and height, then its pixels by rows as 0xAARRGGBB; weak, so that where no
// icon is linked their addresses are null.
extern "C" {
extern const unsigned long standin_program_window_icon[] __attribute__((weak));
extern const std::size_t standin_program_window_icon_length __attribute__((weak));
}

namespace standin::sdl {

void ShowProgramIcon(SDL_Window* window) {
  const XWindowRef x = XWindowOf(window);
  if (x.display == nullptr || &standin_program_window_icon_length == nullptr ||
      standin_program_window_icon_length == 0 || standin_program_window_icon_length > INT_MAX) {
    return;
  }
  // Format 32 takes the values as longs, whatever their size.
  XChangeProperty(x.display, x.window, XInternAtom(x.display, "_NET_WM_ICON", False), XA_CARDINAL,
                  32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(standin_program_window_icon),
                  static_cast<int>(standin_program_window_icon_length));
}

}  // namespace standin::sdl
