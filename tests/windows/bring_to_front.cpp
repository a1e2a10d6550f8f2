// Brings the window with the given title back to the front, as a user does from the taskbar:
// restored if it was minimised, then made the foreground window. A Windows program, run under
// Wine by the tests.
//
// Usage: bring_to_front.exe TITLE
// Exit code 0 once done; 1 if it could not be made the foreground window; 2 if there is none.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR title, int) {
  HWND window = FindWindowA(nullptr, title);
  if (window == nullptr) {
    return 2;
  }
  ShowWindow(window, SW_RESTORE);
  return SetForegroundWindow(window) ? 0 : 1;
}
