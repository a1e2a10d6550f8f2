// Between the files of the shared layer only; not for the shell, the backends or the tests,
// which have common/layer_for_backends.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace standin {

// One window of the process. Its HWND is the record's address.
struct WindowRecord {
  WNDPROC procedure = nullptr;
  std::string className;
  std::string title;
  HCURSOR classCursor = nullptr;
  bool visible = false;
  bool destroying = false;  // WM_DESTROY is on its way; a second DestroyWindow is refused
  bool active = false;      // the last WM_ACTIVATEAPP dispatched to it said the program is active
};

// Whether `name` is text: class names given as atoms (MAKEINTRESOURCE) are not supported, and
// match nothing.
inline bool IsText(LPCSTR name) {
  return reinterpret_cast<std::uintptr_t>(name) > 0xFFFF;
}

// The record of a live window; null for an unknown or destroyed one.
WindowRecord* FindWindow(HWND window);

// The first live window of the class `className` and, unless `title` is null, of that title;
// null if none.
HWND OwnWindowOfClass(const char* className, const char* title);

// Ends every timer of `window`; called when it is destroyed.
void KillTimersOf(HWND window);
// Drops the messages queued for `window`; called when it is destroyed.
void DropMessagesFor(HWND window);
// Drops the messages `message` still waiting for `window`, keeping the order of the rest.
void DropWaiting(HWND window, UINT message);
// `window` is going: a display it holds in exclusive mode gives the screen back, and its
// surfaces stay lost.
void DisplayWindowGone(HWND window);

// A screen is opening for `owner`: the desktop's input reaches it from now on, and the screen is
// in front with its pages whole. Called before the backend opens it.
void InputGoesTo(HWND owner);
// The screen is closing: the desktop's input reaches no window any more.
void InputStops();
// How many times the screen's pages were lost since the layer was reset.
std::uint32_t PageLosses();
// Whether lost pages can be had back now: a screen is open and in front again.
bool CanRestorePages();

// Each file's part of ResetSharedLayer.
void ResetDesktopInput();
void ResetWindows();
void ResetWindowLookup();
void ResetMessageQueue();
void ResetResources();
void ResetProcessInfo();
void ResetDirectDraw();

}  // namespace standin
