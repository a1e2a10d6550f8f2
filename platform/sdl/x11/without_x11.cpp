// The X11 extras where the build found no X11: every answer is that of a desktop that is not
// X11's, so SDL's own ways serve whatever display it opens.
#include <cstdio>

#include "sdl/present/present_path.h"
#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

void WatchScreenWindow(SDL_Window*) {}

void ShowProgramIcon(SDL_Window*) {}

bool IsWindowDestroyedEvent(const SDL_Event&) {
  return false;
}

// WatchScreenWindow watches nothing here, so no window ever counts as gone.
bool ScreenWindowGone() {
  return false;
}

void BeforeDestroyingScreenWindow() {}

bool WindowManagerOffersFullScreen(SDL_Window*) {
  return false;
}

void AskFullScreenOnMapping(SDL_Window*) {}

void AskFullScreen(SDL_Window*, bool) {}

void AskNoFrame(SDL_Window*) {}

void KeepScreenPlace(SDL_Window*) {}

void MoveOutOfSight(SDL_Window*) {}

void MoveBackIntoSight(SDL_Window*) {}

bool WindowManagerMinimises(SDL_Window*) {
  return false;
}

void StepBehind(SDL_Window*) {}

void ComeBackFromBehind(SDL_Window*) {}

void NarrowToOneMonitor(SDL_Rect&) {}

void WatchXScreenSize(SDL_Window*) {}

// Both extents stay as the caller left them.
bool IsXScreenResizedEvent(const SDL_Event&, DesktopExtent&, DesktopExtent&) {
  return false;
}

void EndOnLostXConnection() {}

bool MayTakeFocusBack() {
  return false;
}

// True means nothing is left to do; false would say the dialog is not up yet, and a caller
// retrying until true would never finish.
bool FocusDialogWithoutWindowManager(const char*) {
  return true;
}

int XScreenDepth(SDL_Window*) {
  return 0;
}

// Never empty: that would mean the display opens now.
std::string XServerRefusal(const char*) {
  return "the X server refused the connection";
}

// Try never connects, so display_ stays null and nothing needs closing.
XServerHold::~XServerHold() = default;

void XServerHold::Try() {}

bool XServerHold::NamesLaterScreen() const {
  return false;
}

// False keeps callers off WaitForX, which here returns without sleeping, so a loop pausing on it
// would spin.
bool CanWaitForX(SDL_Window*) {
  return false;
}

void WaitForX(SDL_Window*, std::uint64_t, std::uint64_t) {}

std::uint64_t WaitsForX() {
  return 0;
}

std::unique_ptr<PresentPath> OpenServerScaledPicture(SDL_Window*) {
  return nullptr;
}

std::string WhyXServerCannotScale(SDL_Window*) {
  return "";
}

// Every id, 0 for the root window included, gets null with the reason on stderr.
SDL_Window* OpenGivenXWindow(unsigned long) {
  std::fprintf(stderr, "standin: built without Xlib, it cannot draw into another's X window\n");
  return nullptr;
}

}  // namespace standin::sdl
