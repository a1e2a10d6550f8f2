// Where the program's picture is to be shown, as its command line asked before it ran: over
// the whole screen (with no argument), in a window of its own, or in a window another program
// gave it (a screen saver's, or the root window). The backend reads it as the screen opens.
#pragma once

namespace standin {

enum class ScreenPlace {
  kFullScreen,   // over the whole screen, as ever
  kWindow,       // a resizable window of its own among the desktop's others
  kGivenWindow,  // drawn into a window it did not make, which it leaves as it found it
};

struct ScreenRequest {
  ScreenPlace place = ScreenPlace::kFullScreen;
  // With kGivenWindow: the X window to draw into; 0 for the screen's root window.
  unsigned long windowId = 0;
};

// Asked once, before WinMain.
void RequestScreen(const ScreenRequest& request);
// What was asked; over the whole screen when nothing was.
const ScreenRequest& RequestedScreen();

}  // namespace standin
