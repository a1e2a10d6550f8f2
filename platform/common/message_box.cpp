// MessageBoxA, shown by the backend over the desktop.
#include <windows.h>
#include "common/backend.h"
#include "common/call_hook.h"

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  using standin::Arg;
  if (auto answer = standin::HookCall(
          "MessageBoxA", {Arg(owner), Arg(text), Arg(caption), Arg(type)}, {text, caption})) {
    return static_cast<int>(*answer);
  }
  // Only MB_OK is offered, so the box always closes with its OK button; a box is always shown
  // in front, MB_SETFOREGROUND or not.
  standin::ShowMessageBox(owner, text ? text : "", caption ? caption : "Error");
  return IDOK;
}
