// Shows a twin of another program's message box: a box of its own with the same caption and
// the same text, drawn by the same Windows (or Wine) with the same fonts and colours, so that a
// test can hold the other box's text, pixel for pixel, to this one's. Its box is moved clear of
// the other, and once both are on the screen it writes where each box's text is, in screen
// coordinates, one line each ("program LEFT TOP WIDTH HEIGHT", then "twin ..."), to REPORT. It
// closes its box once REPORT is removed, and hands the front back to the program's box.
// A Windows program, run under Wine by the tests.
//
// Usage: box_twin.exe CAPTION|REPORT
// Exit code 0 once its box is closed; 2 if no other program shows a box captioned CAPTION.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  std::wstring caption;
  bool own = false;  // this program's box, or another's
  HWND box = nullptr;
};

// A message box is a top-level dialog of class #32770.
BOOL CALLBACK FindBox(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  wchar_t className[16] = {};
  wchar_t caption[256] = {};
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if ((process == GetCurrentProcessId()) != search.own || !IsWindowVisible(window) ||
      GetClassNameW(window, className, 16) == 0 || std::wstring(className) != L"#32770" ||
      GetWindowTextW(window, caption, 256) == 0 || search.caption != caption) {
    return TRUE;
  }
  search.box = window;
  return FALSE;
}

HWND BoxOf(const std::wstring& caption, bool own) {
  Search search{caption, own};
  EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
  return search.box;
}

// The box's text is its static control that is not an icon.
BOOL CALLBACK FindText(HWND child, LPARAM data) {
  wchar_t className[16] = {};
  if (GetClassNameW(child, className, 16) == 0 || lstrcmpiW(className, L"Static") != 0 ||
      (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    return TRUE;
  }
  *reinterpret_cast<HWND*>(data) = child;
  return FALSE;
}

HWND TextOf(HWND box) {
  HWND text = nullptr;
  EnumChildWindows(box, FindText, reinterpret_cast<LPARAM>(&text));
  return text;
}

struct Twin {
  std::wstring caption;
  std::wstring report;
  HWND program = nullptr;
};

// Once this program's box is up: moved to the other half of the screen from the program's, and
// where both texts are written down.
DWORD WINAPI PlaceAndReport(void* data) {
  const auto& twin = *static_cast<const Twin*>(data);
  HWND box = nullptr;
  while ((box = BoxOf(twin.caption, true)) == nullptr) {
    Sleep(20);
  }
  RECT program{};
  RECT own{};
  GetWindowRect(twin.program, &program);
  GetWindowRect(box, &own);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int top = (program.top + program.bottom) / 2 < screenHeight / 2
                      ? screenHeight - (own.bottom - own.top)
                      : 0;
  SetWindowPos(box, nullptr, program.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT texts[2] = {};
  GetWindowRect(TextOf(twin.program), &texts[0]);
  GetWindowRect(TextOf(box), &texts[1]);
  FILE* file = _wfopen(twin.report.c_str(), L"wb");
  if (file != nullptr) {
    const char* names[2] = {"program", "twin"};
    for (int i = 0; i < 2; ++i) {
      std::fprintf(file, "%s %ld %ld %ld %ld\n", names[i], texts[i].left, texts[i].top,
                   texts[i].right - texts[i].left, texts[i].bottom - texts[i].top);
    }
    std::fclose(file);
  }
  // Closed once the report is taken away, and the front handed back to the program's box.
  while (GetFileAttributesW(twin.report.c_str()) != INVALID_FILE_ATTRIBUTES) {
    Sleep(20);
  }
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR arguments, int) {
  // Wine quotes an argument with spaces in it.
  std::wstring both(arguments);
  if (both.size() >= 2 && both.front() == L'"' && both.back() == L'"') {
    both = both.substr(1, both.size() - 2);
  }
  const std::size_t bar = both.find(L'|');
  if (bar == std::wstring::npos) {
    return 2;
  }
  Twin twin{both.substr(0, bar), both.substr(bar + 1)};
  twin.program = BoxOf(twin.caption, false);
  HWND text = twin.program != nullptr ? TextOf(twin.program) : nullptr;
  if (text == nullptr) {
    return 2;
  }
  std::wstring words(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
  words.resize(
      static_cast<std::size_t>(GetWindowTextW(text, words.data(), static_cast<int>(words.size()))));
  HANDLE placing = CreateThread(nullptr, 0, PlaceAndReport, &twin, 0, nullptr);
  MessageBoxW(nullptr, words.c_str(), twin.caption.c_str(), MB_OK | MB_SETFOREGROUND);
  if (placing != nullptr) {
    WaitForSingleObject(placing, INFINITE);
    CloseHandle(placing);
  }
  SetForegroundWindow(twin.program);
  return 0;
}
