// Finding a window by its class, among the program's own and then among other programs' on the
// desktop, and bringing one to the front.
#include <memory>
#include <vector>

#include <windows.h>
#include "common/backend.h"
#include "common/call_hook.h"
#include "common/layer_internal.h"

using standin::IsText;

namespace {

// A window of another program, known by the desktop's number for it. Its HWND is the record's
// address; kept until the layer is reset, since a handle once given out stays valid.
struct OtherProgramWindow {
  std::uint64_t desktopWindow;
};
std::vector<std::unique_ptr<OtherProgramWindow>> otherWindows;

OtherProgramWindow* FindOther(HWND window) {
  for (const auto& record : otherWindows) {
    if (reinterpret_cast<HWND>(record.get()) == window) {
      return record.get();
    }
  }
  return nullptr;
}

}  // namespace

namespace standin {

void ResetWindowLookup() {
  otherWindows.clear();
}

}  // namespace standin

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
  if (auto answer = standin::HookCall(
          "FindWindowA", {standin::Arg(className), standin::Arg(windowName)},
          {IsText(className) ? className : nullptr, IsText(windowName) ? windowName : nullptr})) {
    return reinterpret_cast<HWND>(*answer);
  }
  if (!IsText(className) || (windowName != nullptr && !IsText(windowName))) {
    return nullptr;
  }
  if (HWND own = standin::OwnWindowOfClass(className, windowName)) {
    return own;
  }
  const std::uint64_t desktopWindow = standin::FindOtherProgramWindow(className, windowName);
  if (desktopWindow == 0) {
    return nullptr;
  }
  for (const auto& record : otherWindows) {
    if (record->desktopWindow == desktopWindow) {
      return reinterpret_cast<HWND>(record.get());
    }
  }
  otherWindows.push_back(std::make_unique<OtherProgramWindow>(OtherProgramWindow{desktopWindow}));
  return reinterpret_cast<HWND>(otherWindows.back().get());
}

BOOL WINAPI SetForegroundWindow(HWND window) {
  if (auto answer = standin::HookCall("SetForegroundWindow", {standin::Arg(window)})) {
    return static_cast<BOOL>(*answer);
  }
  if (const OtherProgramWindow* other = FindOther(window)) {
    return standin::BringOtherProgramWindowToFront(other->desktopWindow) ? TRUE : FALSE;
  }
  // The program's own window is in front whenever the program is active; nothing more is asked
  // of the desktop for it.
  return standin::FindWindow(window) != nullptr ? TRUE : FALSE;
}
