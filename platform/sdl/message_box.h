// The message box on the desktop, shown by a helper process of the program's own: the program
// can end while it is up, and the box ends with the program.
#pragma once

namespace standin::sdl {

// In a process started as the box's helper, shows the box and ends the process; nothing in any
// other. main() calls it first.
void RunMessageBoxHelperIfAsked();

// Shows a box with one OK button over the desktop and returns once it is closed: by its OK
// button, by Return or Esc (on the box, or on the full-screen window where no window manager
// gives the box the focus), or by SIGTERM, SIGINT or SIGHUP to the program, which close it at
// once. False if the box could not be shown.
bool ShowDesktopMessageBox(const char* caption, const char* text);

}  // namespace standin::sdl
