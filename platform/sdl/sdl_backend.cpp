// The SDL2 backend of the shared window layer: a monotonic clock, waiting that wakes on time
// while it turns the desktop's events into messages, the desktop's size, the pointer and
// message boxes.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/legacy_backend.h"
#include "sdl/screen.h"
#include "sdl/screen_events.h"
#include "sdl/video_driver.h"

namespace standin::sdl {

namespace {

constexpr std::uint64_t kMicrosPerSecond = 1'000'000;

std::uint64_t MonotonicUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * kMicrosPerSecond +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

// Sleeps until the monotonic clock reads `deadlineUs`, to the microsecond the kernel allows.
void SleepUntil(std::uint64_t deadlineUs) {
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadlineUs / kMicrosPerSecond);
  until.tv_nsec = static_cast<long>(deadlineUs % kMicrosPerSecond) * 1000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// True if the pending events posted any message.
bool TranslatePending() {
  bool posted = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    posted = TranslateEvent(event) || posted;
  }
  return posted;
}

class SdlBackend final : public Backend {
 public:
  std::optional<std::intptr_t> Intercept(const Call&) override { return std::nullopt; }

  std::uint64_t NowUs() override { return MonotonicUs(); }

  void WaitUntil(std::uint64_t deadlineUs) override {
    if (ScreenWindow() == nullptr) {
      // Nothing on the desktop can speak to the program: only the clock can end the wait.
      while (MonotonicUs() < deadlineUs) {
        SleepUntil(deadlineUs == UINT64_MAX ? MonotonicUs() + kMicrosPerSecond : deadlineUs);
      }
      return;
    }
    // Events are waited for in whole milliseconds, which SDL may overrun by one, so the last
    // one to two milliseconds are slept precisely instead.
    constexpr std::uint64_t kPreciseTailUs = 2000;
    for (;;) {
      if (TranslatePending()) {
        return;
      }
      const std::uint64_t now = MonotonicUs();
      if (now >= deadlineUs) {
        return;
      }
      const std::uint64_t left = deadlineUs - now;
      if (left <= kPreciseTailUs) {
        SleepUntil(deadlineUs);
        TranslatePending();
        return;
      }
      const std::uint64_t waitMs = (left - kPreciseTailUs) / 1000 + 1;
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::uint64_t>(waitMs, 1000))) !=
              0 &&
          TranslateEvent(event)) {
        return;
      }
    }
  }

  int DesktopWidth() override { return DesktopSize().w; }
  int DesktopHeight() override { return DesktopSize().h; }

  void WindowCreated(HWND) override {}
  void WindowShown(HWND, int) override {}
  void WindowDestroyed(HWND window) override {
    // The program's window owns the full screen: without it the desktop comes back.
    if (window != nullptr && window == ScreenOwner()) {
      DeactivateQuietly();
      LosePages();
      CloseScreen();
    }
  }

  void CursorChanged(HCURSOR cursor) override { ShowPointer(cursor != nullptr); }

  void ShowMessageBox(HWND, const char* text, const char* caption) override {
    const char* safeText = text != nullptr ? text : "";
    const char* safeCaption = caption != nullptr ? caption : "";
    const std::size_t length = std::strlen(safeText);
    std::fprintf(stderr, "%s: %s%s", safeCaption, safeText,
                 length > 0 && safeText[length - 1] == '\n' ? "" : "\n");
    std::fflush(stderr);
    if (VideoReady()) {
      SDL_ShowSimpleMessageBox(0, safeCaption, safeText, ScreenWindow());
    }
  }

 private:
  static SDL_DisplayMode DesktopSize() {
    SDL_DisplayMode mode{};
    if (!VideoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
      mode.w = 0;
      mode.h = 0;
    }
    return mode;
  }
};

}  // namespace

}  // namespace standin::sdl

namespace standin {

Backend& TheBackend() {
  static sdl::SdlBackend backend;
  return backend;
}

}  // namespace standin
