// Built-in icons and cursors, the pointer and the desktop's size.
#include <windows.h>
#include "common/backend.h"
#include "common/call_hook.h"
#include "common/layer_internal.h"

namespace {

// The built-in resources; only their addresses are used. The program's own resources (its
// icon) are built into the Windows exe only: here they are missing, and loading one finds
// nothing, as a missing resource does on the platform.
char builtinIcon;
char builtinCursor;

HCURSOR currentCursor = nullptr;

}  // namespace

namespace standin {

void ResetResources() {
  currentCursor = nullptr;
}

HCURSOR CurrentCursor() {
  return currentCursor;
}

}  // namespace standin

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (auto answer = standin::HookCall("LoadIconA", {standin::Arg(instance), standin::Arg(name)})) {
    return reinterpret_cast<HICON>(*answer);
  }
  return name == IDI_APPLICATION ? reinterpret_cast<HICON>(&builtinIcon) : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (auto answer =
          standin::HookCall("LoadCursorA", {standin::Arg(instance), standin::Arg(name)})) {
    return reinterpret_cast<HCURSOR>(*answer);
  }
  return instance == nullptr && name == IDC_ARROW ? reinterpret_cast<HCURSOR>(&builtinCursor)
                                                  : nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  if (auto answer = standin::HookCall("SetCursor", {standin::Arg(cursor)})) {
    return reinterpret_cast<HCURSOR>(*answer);
  }
  const HCURSOR before = currentCursor;
  currentCursor = cursor;
  standin::ShowPointer(cursor != nullptr);
  return before;
}

int WINAPI GetSystemMetrics(int index) {
  if (auto answer = standin::HookCall("GetSystemMetrics", {standin::Arg(index)})) {
    return static_cast<int>(*answer);
  }
  switch (index) {
    case SM_CXSCREEN:
      return standin::DesktopSize().width;
    case SM_CYSCREEN:
      return standin::DesktopSize().height;
    default:
      return 0;
  }
}
