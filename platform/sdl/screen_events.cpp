// Event translation for the screen window.
#include "sdl/screen_events.h"

#include <SDL.h>

#include <windows.h>
#include "common/shared_layer.h"
#include "sdl/key_map.h"
#include "sdl/screen.h"
#include "sdl/x11_guard.h"

namespace standin::sdl {

namespace {

bool active = false;
bool minimised = false;
std::uint32_t losses = 0;

bool Post(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND owner = ScreenOwner();
  return owner != nullptr && PostMessageA(owner, message, wParam, lParam) != FALSE;
}

bool SetActive(bool nowActive) {
  if (active == nowActive) {
    return false;
  }
  // The flag follows what the program is told: a message not posted changes nothing.
  if (!Post(WM_ACTIVATEAPP, nowActive ? 1 : 0, 0)) {
    return false;
  }
  active = nowActive;
  return true;
}

// The pointer is over the screen, which covers the desktop: the program says which pointer
// shows (WM_SETCURSOR, sent; wParam the window, lParam the hit-test code for the client area
// and the mouse message that moved it).
void AskForPointer() {
  constexpr LPARAM kHitClient = 1;
  constexpr LPARAM kMouseMove = 0x0200;
  const HWND owner = ScreenOwner();
  if (owner != nullptr) {
    SendToWindow(owner, WM_SETCURSOR, reinterpret_cast<WPARAM>(owner),
                 kHitClient | (kMouseMove << 16));
  }
}

bool TranslateKey(const SDL_KeyboardEvent& key) {
  const WPARAM virtualKey = VirtualKeyFor(key.keysym.sym);
  if (virtualKey == 0) {
    return false;
  }
  // lParam: repeat count 1, the scan code, bit 30 for a key already down, bit 31 for release.
  LPARAM lParam = 1 | (static_cast<LPARAM>(key.keysym.scancode & 0xFF) << 16);
  if (key.repeat != 0 || key.state == SDL_RELEASED) {
    lParam |= LPARAM{1} << 30;
  }
  if (key.state == SDL_RELEASED) {
    lParam |= LPARAM{1} << 31;
  }
  return Post(key.state == SDL_PRESSED ? WM_KEYDOWN : WM_KEYUP, virtualKey, lParam);
}

bool TranslateWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // Only a window in front has the focus: it is made full-screen and top-most again, and
      // what it shows is drawn again.
      minimised = false;
      ComeToFront();
      return SetActive(true);
    case SDL_WINDOWEVENT_RESTORED:
      minimised = false;
      return false;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised = true;
      ++losses;
      return SetActive(false);
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A full-screen program that is no longer active gets out of the way of the one that is.
      ++losses;
      StepAside();
      return SetActive(false);
    case SDL_WINDOWEVENT_EXPOSED:
      // Uncovered while inactive: with no window manager to hand it on, the focus stays with
      // whatever had it (a window that is no more) unless the window takes it back.
      if (!active && MayTakeFocusBack()) {
        SDL_SetWindowInputFocus(ScreenWindow());
      }
      RepaintScreen();
      return false;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      RepaintScreen();
      return false;
    default:
      return false;
  }
}

}  // namespace

void ScreenOpened() {
  minimised = false;
  SetActive(true);
  AskForPointer();
}

void ScreenClosing() {
  active = false;
}

std::uint32_t PagesLostCount() {
  return losses;
}

bool ScreenInFront() {
  return ScreenOwner() != nullptr && active && !minimised;
}

bool TranslateEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return Post(WM_CLOSE, 0, 0);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return TranslateKey(event.key);
    case SDL_MOUSEMOTION:
      AskForPointer();
      return false;
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(event.window);
    case SDL_SYSWMEVENT:
      // Destroyed by another client: closed, as if the user had closed it.
      return IsWindowDestroyedEvent(event) && Post(WM_CLOSE, 0, 0);
    default:
      return false;
  }
}

}  // namespace standin::sdl
