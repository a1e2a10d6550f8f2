// What the shared layer offers backends and tests beyond the platform calls and the seam
// (common/backend.h, common/desktop_input.h). Between the layer's own files: layer_internal.h.
#pragma once

#include <windows.h>

#include <cstdint>

namespace standin {

// Forgets every class, window, timer, queued message, DirectDraw object, the pages lost, the
// pointer and the start-up show state: a fresh process for the next test. The scripted double's
// reset calls it.
void ResetSharedLayer();

// What GetStartupInfoA reports from now on: `showState` with STARTF_USESHOWWINDOW.
void SetStartupShowState(int showState);

// LocalAlloc blocks not yet given back with LocalFree.
int LiveLocalBlocks();
// Windows created and not yet destroyed, and the one created last of them (null if none).
int LiveWindows();
HWND NewestWindow();

// Calls the window's procedure at once, as the platform does with a message it sends rather
// than posts (WM_SETCURSOR); 0 for an unknown window.
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A live window's title; "" for an unknown window.
const char* WindowTitle(HWND window);
// The name of the window class registered last; "" before any.
const char* NewestClassName();
// The pointer last set with SetCursor (null: hidden).
HCURSOR CurrentCursor();

// What the bytes between a row's end and the pitch hold on every new page, so a write there
// shows.
inline constexpr std::uint8_t kPagePaddingByte = 0xEE;
// DirectDraw objects, primaries (with their back buffer) and palettes not yet given back. A
// DirectDraw object's last Release gives back everything made through it.
int LiveDirectDrawObjects();
// Calls made on DirectDraw objects already given back (a Release too many included).
int ReleasedObjectUses();
// Locks answered DDERR_SURFACELOST because the pages were lost.
int LostSurfaceLocks();

}  // namespace standin
