// The seam under the stand-in: what a backend (SDL2, the browser, the scripted double) gives the
// shared layer, which implements every Windows and DirectDraw call once on top of it. This is
// the downward half, which the backend defines, each function exactly once: the desktop's size,
// a screen for the display mode with its colours and pages, the clock and the wait, the pointer
// and message boxes. The upward half, which the shared layer defines, is common/desktop_input.h:
// the backend tells it of keys, activation, the window closed and the pointer, and the shared
// layer alone makes messages and lost pages of them; common/layer_for_backends.h answers the little
// else a backend asks (WindowTitle, NewestClassName). A backend speaks neither Windows' rules nor
// DirectDraw's. Single-threaded: everything is called on the program's one thread.
#pragma once

#include <ddraw.h>
#include <windows.h>

#include <cstdint>

namespace standin {

// The one display mode the stand-in offers: width x height pixels, 8 bits a pixel.
inline constexpr int kModeWidth = 640;
inline constexpr int kModeHeight = 480;
inline constexpr int kModeBitsPerPixel = 8;

struct DesktopExtent {
  int width;
  int height;
};
// The desktop's size in pixels; 0 x 0 when there is no display (the backend says why on stderr).
DesktopExtent DesktopSize();

// Bytes from one row of a page to the next that the screen wants, at least kModeWidth.
int PagePitch();
// Opens the full-screen screen for a kModeWidth x kModeHeight page, all black, in front, for
// `owner`, which the desktop's input calls (common/desktop_input.h) reach from now on: opened
// with the focus, the backend tells ScreenActivated. False when it cannot (why, on stderr).
// True if open.
bool OpenScreen(HWND owner);
// Closes the screen and gives the desktop back; nothing if none is open.
void CloseScreen();

// The 256 colours pages are shown in from now on (null: none, all black); the page on the screen
// is shown again in them. The entries are copied.
void SetColours(const PALETTEENTRY* entries);
// Shows `pixels` (kModeWidth x kModeHeight indices, rows `pitch` bytes apart; null: black). The
// memory stays valid and unchanged until the next ShowPage or CloseScreen, to draw it again.
void ShowPage(const std::uint8_t* pixels, int pitch);

// Called by main() before anything else: a process the backend started as a helper of its own
// (the SDL backend's message box) does its work there and ends. Nothing in any other process.
void BeforeWinMain();

// Microseconds on the backend's clock: monotonic real time, or a virtual clock.
std::uint64_t NowUs();
// Returns once NowUs() >= deadlineUs, once the desktop's input calls have posted messages, or
// once the shared layer wants no more input (InputWanted), whichever is first. deadlineUs is
// UINT64_MAX when no timer is running.
void WaitUntil(std::uint64_t deadlineUs);

// The pointer over the screen: shown or hidden. Kept while no screen is open.
void ShowPointer(bool shown);
// Shows a message box with one OK button and returns once the user has closed it.
void ShowMessageBox(HWND owner, const char* text, const char* caption);

// A window of another program on the desktop, of the window class `className` and, unless
// `title` is null, of that title: the desktop's own number for it, never 0; 0 when there is
// none, or where the desktop shows a program no other program's windows.
std::uint64_t FindOtherProgramWindow(const char* className, const char* title);
// Asks the desktop to bring that window to the front, given back if it was minimised, and to
// give it the keys; false where it cannot be asked.
bool BringOtherProgramWindowToFront(std::uint64_t window);

}  // namespace standin
