#include "shell/app_window.h"

#include <string>

#include "effect/effect_state.h"
#include "shell/display.h"
#include "shell/resource_ids.h"
#include "shell/screen_saver.h"

BOOL appActive = 0;
HCURSOR cursorHandle = nullptr;

namespace {

constexpr const char* kAppName = "Quillmere";

constexpr DWORD kScreenDepth = 8;
constexpr UINT kFrameMs = 20;  // 50 frames a second

// The exit code of a start that failed; Esc ends with the quit message's 0.
constexpr int kStartFailed = 1;

// Where the program's own two images are, read when the current folder holds neither: a folder
// relative to the one that holds the running program ("." for that folder itself), or "" for a
// program run where it was built, which reads the current folder alone. The build sets it.
constexpr const char* kImagesBesideProgram = QUILLMERE_IMAGES_BESIDE_PROGRAM;

// Folder names grow up to this many bytes before they are given up on: past what any path on
// these systems holds.
constexpr DWORD kLongestFolderName = 1 << 17;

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

// The folder that holds the running program, with no separator at the end; "" when it cannot
// be had.
std::string ProgramFolderName() {
  std::string path(256, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return "";
    }
    // A path that filled the whole buffer may have been cut short.
    if (length < path.size() - 1) {
      path.resize(length);
      break;
    }
    if (path.size() >= kLongestFolderName) {
      return "";
    }
    path.resize(path.size() * 2);
  }
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? "" : path.substr(0, separator);
}

// `relative` ("." or "../share/quillmere", parts split by '/') taken from `folder`, spelled with
// the separator the folder's own name uses; "" when it leads above the root.
std::string FolderFrom(std::string folder, const std::string& relative) {
  const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) {
      end = relative.size();
    }
    const std::string part = relative.substr(start, end - start);
    if (part == "..") {
      // "/bin" goes up to "" and on to "/share", the root's.
      const std::size_t last = folder.find_last_of(separator);
      if (last == std::string::npos) {
        return "";
      }
      folder.resize(last);
    } else if (!part.empty() && part != ".") {
      folder += separator + part;
    }
    start = end + 1;
  }
  return folder.empty() ? std::string(1, separator) : folder;
}

// The folder of the program's own pair, "" where there is none to look in besides the current
// folder: a program run where it was built, a program whose folder cannot be had, or one started
// in the folder that holds its pair.
std::string ImagesBesideProgram() {
  if (kImagesBesideProgram[0] == '\0') {
    return "";
  }
  const std::string programFolder = ProgramFolderName();
  if (programFolder.empty()) {
    return "";
  }
  const std::string folder = FolderFrom(programFolder, kImagesBesideProgram);
  return folder == CurrentFolderName() ? "" : folder;
}

// Where a copy of the program already runs: its window is brought to the front, and true.
// Two copies would share one screen, each taking it from the other in turn; the user who starts
// the program again wants the picture back.
bool BroughtRunningCopyToFront() {
  HWND running = FindWindowA(kAppName, kAppName);
  if (running == nullptr) {
    return false;
  }
  ShowWindow(running, SW_RESTORE);
  SetForegroundWindow(running);
  return true;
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
  if (EndsScreenSaver(message, lParam)) {
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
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

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showState) {
  if (const int code = AnswerScreenSaverCall(commandLine); code != kRunScreenSaver) {
    return code;
  }
  if (BroughtRunningCopyToFront()) {
    return 0;
  }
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

  const EffectStartResult start = StartEffect(theEffect, ImageSearch{"", ImagesBesideProgram()});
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
