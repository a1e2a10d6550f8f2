// Built-in icons and cursors, the pointer and the desktop's size.
#include <windows.h>
#include "common/intercept.h"
#include "common/legacy_backend.h"
#include "common/window_layer_internal.h"

namespace {

// The built-in resources; only their addresses are used. The program loads no resources of
// its own, so a non-null instance finds nothing.
char builtinIcon;
char builtinCursor;

HCURSOR currentCursor = nullptr;

}  // namespace

namespace standin {

void ResetResources() {
  currentCursor = nullptr;
}

}  // namespace standin

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (auto answer =
          standin::InterceptCall("LoadIconA", {standin::Arg(instance), standin::Arg(name)})) {
    return reinterpret_cast<HICON>(*answer);
  }
  return name == IDI_APPLICATION ? reinterpret_cast<HICON>(&builtinIcon) : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (auto answer =
          standin::InterceptCall("LoadCursorA", {standin::Arg(instance), standin::Arg(name)})) {
    return reinterpret_cast<HCURSOR>(*answer);
  }
  return instance == nullptr && name == IDC_ARROW ? reinterpret_cast<HCURSOR>(&builtinCursor)
                                                  : nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  if (auto answer = standin::InterceptCall("SetCursor", {standin::Arg(cursor)})) {
    return reinterpret_cast<HCURSOR>(*answer);
  }
  const HCURSOR before = currentCursor;
  currentCursor = cursor;
  standin::TheBackend().CursorChanged(cursor);
  return before;
}

int WINAPI GetSystemMetrics(int index) {
  if (auto answer = standin::InterceptCall("GetSystemMetrics", {standin::Arg(index)})) {
    return static_cast<int>(*answer);
  }
  switch (index) {
    case SM_CXSCREEN:
      return standin::TheBackend().DesktopWidth();
    case SM_CYSCREEN:
      return standin::TheBackend().DesktopHeight();
    default:
      return 0;
  }
}
