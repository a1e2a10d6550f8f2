// The seam between the stand-in's shared window layer and its two backends (SDL2 and the
// scripted double). The shared layer (platform/common) implements the window, message, timer,
// memory and text calls of standin/windows.h once; it asks the backend linked into the program
// for everything that differs: the clock, waiting for events, the desktop, the pointer, message
// boxes, and a chance to record and answer each call. DirectDrawCreate and the DirectDraw
// objects are the backend's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace standin {

// One platform call as the scripted double records it: its name and its arguments, each as an
// integer (handles and pointers by address) or, for texts, the text itself.
struct Call {
  std::string name;
  std::vector<std::intptr_t> args;
  std::vector<std::string> texts;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Called on entry to every stand-in call with what it was given. A value means "answer
  // this instead" (the call then does nothing else); nullopt lets the call do its work.
  // The SDL2 backend answers nothing; the scripted double records and answers from its script.
  // GetStartupInfoA is the one exception: it always fills the record, and an answer is taken as
  // the show state the process was started with (STARTF_USESHOWWINDOW set).
  virtual std::optional<std::intptr_t> Intercept(const Call& call) = 0;

  // Microseconds on the backend's clock: real time, or the scripted double's virtual clock.
  virtual std::uint64_t NowUs() = 0;
  // Returns once NowUs() >= deadlineUs or once the backend has queued messages (through
  // PostMessageA), whichever is first. deadlineUs is UINT64_MAX when no timer is running.
  virtual void WaitUntil(std::uint64_t deadlineUs) = 0;

  // The desktop's size in pixels (SM_CXSCREEN, SM_CYSCREEN); 0 when there is no display.
  virtual int DesktopWidth() = 0;
  virtual int DesktopHeight() = 0;

  // A window was created, shown or destroyed; the backend keeps its own resources for it.
  virtual void WindowCreated(HWND window) = 0;
  virtual void WindowShown(HWND window, int showState) = 0;
  virtual void WindowDestroyed(HWND window) = 0;

  // The pointer over the program's window: null hides it.
  virtual void CursorChanged(HCURSOR cursor) = 0;

  // Shows a message box and returns once the user has closed it.
  virtual void ShowMessageBox(HWND owner, const char* text, const char* caption) = 0;
};

// The backend linked into the program; each backend defines this once.
Backend& TheBackend();

}  // namespace standin
