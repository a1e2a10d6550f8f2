#include "shell/app_window.h"

#include <string>

#include "effect/effect_state.h"
#include "shell/display.h"
#include "shell/resource_ids.h"

BOOL appActive = 0;
HCURSOR cursorHandle = nullptr;

namespace {

constexpr const char* kAppName = "Quillmere";

constexpr DWORD kScreenDepth = 8;
constexpr UINT kFrameMs = 20;  // 50 frames a second

// The exit code of a start that failed; Esc ends with the quit message's 0.
constexpr int kStartFailed = 1;

// Where an installed program's own two images are, read when the current folder holds neither;
// "" for a program run where it was built. The build sets it.
constexpr const char* kInstalledImageFolder = QUILLMERE_INSTALLED_IMAGE_DIR;

// The current folder's full path, for the message that says where the images were looked for.
std::string CurrentFolderName() {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  std::string name(size, '\0');
  if (size == 0 || GetCurrentDirectoryA(size, name.data()) + 1 != size) {
    return "the current folder";
  }
  name.resize(size - 1);
  return name;
}

}  // namespace

HWND CreateAppWindow(HINSTANCE instance, int showState) {
  WNDCLASS windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_QUILLMERE));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = nullptr;
  windowClass.lpszMenuName = kAppName;
  windowClass.lpszClassName = kAppName;
  RegisterClassA(&windowClass);

  // Covers the desktop as it is before the display mode changes.
  HWND window = CreateWindowExA(WS_EX_TOPMOST, kAppName, kAppName, WS_POPUP, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    return nullptr;
  }
  ShowWindow(window, showState);
  UpdateWindow(window);
  return window;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      ReleaseDisplay();
      PostQuitMessage(0);
      break;
    case WM_ACTIVATEAPP:
      appActive = static_cast<BOOL>(wParam);
      break;
    case WM_SETCURSOR:
      SetCursor(cursorHandle);
      return 1;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        PostMessageA(window, WM_CLOSE, 0, 0);
      }
      break;
    case WM_TIMER:
      if (appActive) {
        PresentFrame();
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState) {
  HWND window = CreateAppWindow(instance, showState);
  if (window == nullptr) {
    return kStartFailed;
  }
  // On failure the message has been shown and the window destroyed; the quit message its
  // destroy handling posted is never read, so this exit code stands.
  if (!InitDisplay(window, kScreenWidth, kScreenHeight, kScreenDepth, kFrameMs)) {
    return kStartFailed;
  }
  cursorHandle = nullptr;

  const EffectStartResult start = StartEffect(theEffect, ImageSearch{"", kInstalledImageFolder});
  if (!start.ok()) {
    const std::string text = DescribeStartFailure(start, CurrentFolderName());
    ShowStartFailure(window, text.c_str(), kAppName);
    DestroyWindow(window);
    return kStartFailed;
  }
  ApplyLightingPalette();

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
