// Window classes and windows: registration, creation, default handling and destruction.
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include "common/call_hook.h"
#include "common/layer_for_backends.h"
#include "common/layer_internal.h"

using standin::IsText;

namespace {

// The parts of a WNDCLASSA that windows need later. Each window copies them into its own record,
// so it does not depend on this entry staying where it is.
struct WindowClass {
  std::string name;
  WNDPROC procedure;
  HCURSOR cursor;
};

std::vector<WindowClass> classes;
// Every window made since the last reset; destroyed ones are dropped.
std::vector<std::unique_ptr<standin::WindowRecord>> windows;

// A handle is the address of the window's record. Records are held by unique_ptr, so the address
// stays the same while the vector grows or drops other windows.
HWND HandleOf(standin::WindowRecord* record) {
  return reinterpret_cast<HWND>(record);
}

// Names must match exactly, case included. The pointer leads into `classes`, so it is good only
// until the next registration or reset.
const WindowClass* FindClass(LPCSTR name) {
  if (!IsText(name)) {
    return nullptr;
  }
  for (const WindowClass& windowClass : classes) {
    if (windowClass.name == name) {
      return &windowClass;
    }
  }
  return nullptr;
}

}  // namespace

namespace standin {

// Compares addresses and never reads through the handle, so one that is unknown or already
// destroyed gives null. A window in the middle of DestroyWindow is still found.
WindowRecord* FindWindow(HWND window) {
  for (const auto& record : windows) {
    if (HandleOf(record.get()) == window) {
      return record.get();
    }
  }
  return nullptr;
}

// The records are dropped without calling any window procedure, so no window hears WM_DESTROY.
void ResetWindows() {
  classes.clear();
  windows.clear();
}

// The text belongs to the window's record and goes when the window does.
const char* WindowTitle(HWND window) {
  const WindowRecord* record = FindWindow(window);
  return record != nullptr ? record->title.c_str() : "";
}

// Calls the window procedure directly, without the message queue, and still does so while the
// window is being destroyed. A handle with no record gives 0.
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowRecord* record = FindWindow(window);
  return record != nullptr ? record->procedure(window, message, wParam, lParam) : 0;
}

// The pointer is good only until the next registration, which may move the stored names.
const char* NewestClassName() {
  return classes.empty() ? "" : classes.back().name.c_str();
}

// A window being destroyed counts until DestroyWindow erases its record.
int LiveWindows() {
  return static_cast<int>(windows.size());
}

// Looks from the oldest window to the newest; a null title matches any title.
HWND OwnWindowOfClass(const char* className, const char* title) {
  for (const auto& record : windows) {
    if (!record->destroying && record->className == className &&
        (title == nullptr || record->title == title)) {
      return HandleOf(record.get());
    }
  }
  return nullptr;
}

HWND NewestWindow() {
  return windows.empty() ? nullptr : HandleOf(windows.back().get());
}

}  // namespace standin

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
  const bool named = windowClass != nullptr && IsText(windowClass->lpszClassName);
  using standin::Arg;
  // A null pointer becomes an all-zero class here, so the hook's arguments can be read before the
  // pointer is checked.
  const WNDCLASSA given = windowClass != nullptr ? *windowClass : WNDCLASSA{};
  if (auto answer = standin::HookCall(
          "RegisterClassA",
          {Arg(given.style), Arg(given.lpfnWndProc), Arg(given.cbClsExtra), Arg(given.cbWndExtra),
           Arg(given.hInstance), Arg(given.hIcon), Arg(given.hCursor), Arg(given.hbrBackground)},
          {named ? windowClass->lpszClassName : nullptr,
           named && IsText(windowClass->lpszMenuName) ? windowClass->lpszMenuName : nullptr})) {
    return static_cast<ATOM>(*answer);
  }
  // A class name can be registered once; a second attempt gives 0 and leaves the first class as it
  // was.
  if (!named || windowClass->lpfnWndProc == nullptr || FindClass(windowClass->lpszClassName)) {
    return 0;
  }
  // The size below is read after this push, hence its - 1: the first class gets 0xC000, the second
  // 0xC001.
  classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->hCursor});
  // Atoms of registered classes start where the platform's do.
  return static_cast<ATOM>(0xC000 + classes.size() - 1);
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  using standin::Arg;
  // An answer from the hook ends the call here: no record is made, no WM_CREATE is sent, and
  // FindWindow does not know the returned handle.
  if (auto answer = standin::HookCall(
          "CreateWindowExA",
          {Arg(exStyle), Arg(className), Arg(windowName), Arg(style), Arg(x), Arg(y), Arg(width),
           Arg(height), Arg(parent), Arg(menu), Arg(instance), Arg(param)},
          {IsText(className) ? className : nullptr, IsText(windowName) ? windowName : nullptr})) {
    return reinterpret_cast<HWND>(*answer);
  }
  const WindowClass* windowClass = FindClass(className);
  if (windowClass == nullptr) {
    return nullptr;
  }
  windows.push_back(std::make_unique<standin::WindowRecord>());
  standin::WindowRecord* record = windows.back().get();
  // Everything needed from the class is copied before WM_CREATE is sent, since a procedure that
  // registers another class may move `classes` and leave windowClass dangling.
  record->procedure = windowClass->procedure;
  record->classCursor = windowClass->cursor;
  record->className = windowClass->name;
  record->title = IsText(windowName) ? windowName : "";
  const HWND window = HandleOf(record);
  // No CREATESTRUCT is made: lParam is 0. A window that answers -1 is not created.
  if (record->procedure(window, WM_CREATE, 0, 0) == -1) {
    // The refused window goes through the full DestroyWindow, so its procedure also gets
    // WM_DESTROY.
    DestroyWindow(window);
    return nullptr;
  }
  return window;
}

BOOL WINAPI DestroyWindow(HWND window) {
  if (auto answer = standin::HookCall("DestroyWindow", {standin::Arg(window)})) {
    return static_cast<BOOL>(*answer);
  }
  standin::WindowRecord* record = standin::FindWindow(window);
  if (record == nullptr || record->destroying) {
    return FALSE;
  }
  // Set before the procedure is called, so a handler that calls DestroyWindow on the same window
  // gets FALSE instead of starting over.
  record->destroying = true;
  standin::KillTimersOf(window);
  // The active program's window loses activation before it goes, as on the platform.
  if (record->active) {
    record->active = false;
    record->procedure(window, WM_ACTIVATEAPP, FALSE, 0);
  }
  // The record is still in `windows` here, so the handler can use its handle. Messages are dropped
  // afterwards, which also removes those the handler posts to this window.
  record->procedure(window, WM_DESTROY, 0, 0);
  standin::DropMessagesFor(window);
  standin::DisplayWindowGone(window);
  // Frees the record; neither `record` nor the handle may be used after this.
  std::erase_if(windows, [record](const auto& each) { return each.get() == record; });
  return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int showState) {
  if (auto answer =
          standin::HookCall("ShowWindow", {standin::Arg(window), standin::Arg(showState)})) {
    return static_cast<BOOL>(*answer);
  }
  standin::WindowRecord* record = standin::FindWindow(window);
  if (record == nullptr) {
    return FALSE;
  }
  // The result is the earlier visibility, not success: showing a hidden window gives FALSE, as
  // does an unknown handle.
  const bool wasVisible = record->visible;
  record->visible = showState != SW_HIDE;
  return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND window) {
  if (auto answer = standin::HookCall("UpdateWindow", {standin::Arg(window)})) {
    return static_cast<BOOL>(*answer);
  }
  // Nothing is painted through the window: the display draws the whole screen.
  return standin::FindWindow(window) != nullptr ? TRUE : FALSE;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  using standin::Arg;
  if (auto answer = standin::HookCall("DefWindowProcA",
                                      {Arg(window), Arg(message), Arg(wParam), Arg(lParam)})) {
    return static_cast<LRESULT>(*answer);
  }
  // WM_CLOSE destroys the window only when it gets here, so a procedure can keep its window open
  // by handling the message itself.
  if (message == WM_CLOSE) {
    DestroyWindow(window);
  }
  // The pointer over a window that sets none is its class's, if the class has one.
  if (message == WM_SETCURSOR) {
    const standin::WindowRecord* record = standin::FindWindow(window);
    if (record != nullptr && record->classCursor != nullptr) {
      SetCursor(record->classCursor);
      return TRUE;
    }
  }
  return 0;
}
