#include "shell/screen_saver.h"

#ifndef QUILLMERE_SCREEN_SAVER
#define QUILLMERE_SCREEN_SAVER 0
#endif

#if QUILLMERE_SCREEN_SAVER

namespace {

// Running as the screen saver ("/s").
bool running = false;

// The pointer may drift this far from where it was first seen, in either direction, before
// the move counts as the user's: a mouse on a shaking desk, or the one move Windows reports
// when the display mode changes, ends nothing.
constexpr int kPointerSlack = 4;
bool pointerSeen = false;
int pointerX = 0;
int pointerY = 0;

// The letter after the first '/' or '-' of `commandLine`, in lower case; 0 if none.
char CallLetter(const char* commandLine) {
  if (commandLine == nullptr) {
    return 0;
  }
  while (*commandLine == ' ' || *commandLine == '\t') {
    ++commandLine;
  }
  if (*commandLine != '/' && *commandLine != '-') {
    return 0;
  }
  const char letter = commandLine[1];
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

int SignedLow(LPARAM value) {
  return static_cast<short>(value & 0xFFFF);
}
int SignedHigh(LPARAM value) {
  return static_cast<short>((value >> 16) & 0xFFFF);
}

}  // namespace

int AnswerScreenSaverCall(const char* commandLine) {
  switch (CallLetter(commandLine)) {
    case 's':
      running = true;
      return kRunScreenSaver;
    case 'p':
      // The preview is a window of the settings box, a few dozen pixels wide; the picture is
      // made for a display mode of its own, and is left to be seen running.
      return 0;
    default:
      // "/c", "/c:HWND", no argument and anything else: the settings, of which it has none.
      MessageBoxA(nullptr,
                  "Quillmere has no settings. It shows its two images, bump.pcx and "
                  "BUMPMAP.PCX, from the folder it is in.",
                  "Quillmere", MB_OK | MB_ICONINFORMATION);
      return 0;
  }
}

bool EndsScreenSaver(UINT message, LPARAM lParam) {
  if (!running) {
    return false;
  }
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return true;
    case WM_MOUSEMOVE: {
      const int x = SignedLow(lParam);
      const int y = SignedHigh(lParam);
      if (!pointerSeen) {
        pointerSeen = true;
        pointerX = x;
        pointerY = y;
        return false;
      }
      const int dx = x - pointerX;
      const int dy = y - pointerY;
      return dx > kPointerSlack || dx < -kPointerSlack || dy > kPointerSlack || dy < -kPointerSlack;
    }
    default:
      return false;
  }
}

#else

int AnswerScreenSaverCall(const char*) {
  return kRunScreenSaver;
}

bool EndsScreenSaver(UINT, LPARAM) {
  return false;
}

#endif
