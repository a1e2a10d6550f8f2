// The desktop's input, turned into the program's messages: the key messages' bits, one
// WM_ACTIVATEAPP for each change of activation (the newest waiting in place of any older one),
// and the pages lost with the focus.
#include "common/desktop_input.h"

#include <cstdint>

#include "common/layer_for_backends.h"
#include "common/layer_internal.h"

namespace standin {

namespace {

struct InputState {
  HWND owner = nullptr;      // the window the open screen belongs to; null while none is open
  bool toldActive = false;   // the last WM_ACTIVATEAPP posted said the program is active
  bool inFront = true;       // lost pages can be had back
  std::uint32_t losses = 0;  // pages lost since the layer was reset
};

InputState input;

bool Post(UINT message, WPARAM wParam, LPARAM lParam) {
  return input.owner != nullptr && PostFromDesktop(input.owner, message, wParam, lParam);
}

// A key message's lParam: repeat count 1, the scan code in bits 16 to 23, bit 30 for a key that
// was down before, bit 31 for one released.
LPARAM KeyBits(unsigned scanCode, bool wasDown, bool released) {
  LPARAM bits = 1 | static_cast<LPARAM>(scanCode & 0xFF) << 16;
  if (wasDown) {
    bits |= LPARAM{1} << 30;
  }
  if (released) {
    bits |= LPARAM{1} << 31;
  }
  return bits;
}

bool KeyMessage(UINT message, WPARAM virtualKey, LPARAM bits) {
  return virtualKey != 0 && Post(message, virtualKey, bits);
}

// The flag follows what the program is told: a message not posted changes nothing.
bool TellActive(bool active) {
  if (input.toldActive == active || !Post(WM_ACTIVATEAPP, active ? 1 : 0, 0)) {
    return false;
  }
  input.toldActive = active;
  return true;
}

}  // namespace

bool KeyWentDown(WPARAM virtualKey, unsigned scanCode, bool repeat) {
  return KeyMessage(WM_KEYDOWN, virtualKey, KeyBits(scanCode, repeat, false));
}

bool KeyWentUp(WPARAM virtualKey, unsigned scanCode) {
  return KeyMessage(WM_KEYUP, virtualKey, KeyBits(scanCode, true, true));
}

bool ScreenActivated() {
  if (input.owner == nullptr) {
    return false;
  }
  input.inFront = true;
  return TellActive(true);
}

bool ScreenDeactivated() {
  if (input.owner == nullptr) {
    return false;
  }
  ++input.losses;
  input.inFront = false;
  return TellActive(false);
}

void ScreenPagesLost() {
  if (input.owner != nullptr) {
    ++input.losses;
  }
}

bool ScreenClosed() {
  return Post(WM_CLOSE, 0, 0);
}

void PointerOverScreen() {
  // wParam the window under the pointer; lParam the hit-test code of the client area (1) and
  // the mouse message that moved it (WM_MOUSEMOVE).
  constexpr LPARAM kHitClient = 1;
  constexpr LPARAM kMouseMove = 0x0200;
  if (input.owner != nullptr) {
    SendToWindow(input.owner, WM_SETCURSOR, reinterpret_cast<WPARAM>(input.owner),
                 kHitClient | (kMouseMove << 16));
  }
}

bool PostFromDesktop(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATEAPP) {
    // Only the desktop's latest activation counts: one still waiting gives way to this one.
    DropWaiting(window, WM_ACTIVATEAPP);
  }
  return PostMessageA(window, message, wParam, lParam) != FALSE;
}

bool ProgramActive() {
  return input.toldActive;
}

void InputGoesTo(HWND owner) {
  input.owner = owner;
  input.toldActive = false;
  input.inFront = true;
}

void InputStops() {
  input.owner = nullptr;
  input.toldActive = false;
}

std::uint32_t PageLosses() {
  return input.losses;
}

bool CanRestorePages() {
  return input.owner != nullptr && input.inFront;
}

void ResetDesktopInput() {
  input = InputState{};
}

}  // namespace standin
