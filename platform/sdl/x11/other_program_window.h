// Another program's window on the X display the environment names (other_program_window.cpp;
// where the build found no X11, without_x11_other_program.cpp answers that there is none): found
// by its window class and title, and brought to the front.
#pragma once

#include <cstdint>

namespace standin::sdl {

// A top-level window of another process on the X display that the program would open, of the
// class `className` (its WM_CLASS) and, unless `title` is null, that title: its X id, or 0 when
// there is none, or when the program would not run on X11 (no DISPLAY, or SDL_VIDEODRIVER asks
// for another driver).
std::uint64_t FindOtherProgramX11Window(const char* className, const char* title);

// Asks for X window `window` to be brought to the front with the keys: of the window manager
// where one runs (the active window, as a task bar asks, which gives a minimised window back);
// where none runs, raised and given the focus. False when the display cannot be reached.
bool BringX11WindowToFront(std::uint64_t window);

}  // namespace standin::sdl
