// The SDL2 backend: the seam over a full-screen window (screen.cpp) and its events
// (screen_events.cpp), a monotonic clock, waiting that wakes on time while it turns the
// desktop's events into messages, the desktop's size and message boxes.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/backend.h"
#include "common/desktop_input.h"
#include "sdl/message_box.h"
#include "sdl/page_scaler.h"
#include "sdl/screen.h"
#include "sdl/screen_events.h"
#include "sdl/video_driver.h"
#include "sdl/x11_wait.h"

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

// True if the pending events posted any message. Events are taken from SDL only while the
// message queue takes input; the rest wait in SDL's queue.
bool TranslatePending() {
  bool posted = false;
  SDL_Event event;
  while (InputWanted() && SDL_PollEvent(&event) != 0) {
    posted = TranslateEvent(event) || posted;
  }
  return posted;
}

// The desktop's mode; 0 x 0, and why on stderr (once), when there is no display.
SDL_DisplayMode DesktopMode() {
  SDL_DisplayMode mode{};
  static bool told = false;
  if (!VideoReady()) {
    if (!told) {
      std::fprintf(stderr, "standin: %s\n", VideoProblem().c_str());
      told = true;
    }
    return SDL_DisplayMode{};
  }
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    if (!told) {
      std::fprintf(stderr, "standin: cannot read the desktop's size: %s\n", SDL_GetError());
      told = true;
    }
    return SDL_DisplayMode{};
  }
  return mode;
}

}  // namespace

}  // namespace standin::sdl

namespace standin {

static_assert(sdl::kPageWidth == kModeWidth && sdl::kPageHeight == kModeHeight);

DesktopExtent DesktopSize() {
  const SDL_DisplayMode mode = sdl::DesktopMode();
  return {mode.w, mode.h};
}

int PagePitch() {
  return sdl::kPageWidth;  // what the page scaler reads
}

bool OpenScreen(HWND owner) {
  return sdl::OpenScreen(owner);
}

void CloseScreen() {
  sdl::CloseScreen();
}

void SetColours(const PALETTEENTRY* entries) {
  sdl::SetScreenColours(entries);
}

void ShowPage(const std::uint8_t* pixels, int pitch) {
  if (pixels != nullptr && pitch != sdl::kPageWidth) {
    std::fprintf(stderr, "standin: a page %d bytes a row cannot be shown\n", pitch);
    return;
  }
  sdl::ShowPage(pixels);
}

void BeforeWinMain() {
  sdl::RunMessageBoxHelperIfAsked();
}

std::uint64_t NowUs() {
  return sdl::MonotonicUs();
}

void WaitUntil(std::uint64_t deadlineUs) {
  if (sdl::ScreenWindow() == nullptr) {
    // Nothing on the desktop can speak to the program: only the clock can end the wait.
    while (sdl::MonotonicUs() < deadlineUs) {
      sdl::SleepUntil(deadlineUs == UINT64_MAX ? sdl::MonotonicUs() + sdl::kMicrosPerSecond
                                               : deadlineUs);
    }
    return;
  }
  // The wait is over once events have become messages, the queue is full (its messages are to
  // be taken first) or the deadline has passed; otherwise `now` is the time it goes on from.
  std::uint64_t now = 0;
  const auto waitIsOver = [&] {
    if (sdl::TranslatePending() || !InputWanted()) {
      return true;
    }
    now = sdl::MonotonicUs();
    return now >= deadlineUs;
  };
  if (sdl::CanWaitForX(sdl::ScreenWindow())) {
    // One sleep a frame, to the deadline, that the X server's first event ends at once.
    while (!waitIsOver()) {
      sdl::WaitForX(sdl::ScreenWindow(), deadlineUs, now);
    }
    return;
  }
  // Elsewhere events are waited for in whole milliseconds, which SDL may overrun by one, so the
  // last one to two milliseconds are slept precisely instead.
  constexpr std::uint64_t kPreciseTailUs = 2000;
  while (!waitIsOver()) {
    const std::uint64_t left = deadlineUs - now;
    if (left <= kPreciseTailUs) {
      sdl::SleepUntil(deadlineUs);
      sdl::TranslatePending();
      return;
    }
    const std::uint64_t waitMs = (left - kPreciseTailUs) / 1000 + 1;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::uint64_t>(waitMs, 1000))) !=
            0 &&
        sdl::TranslateEvent(event)) {
      return;
    }
  }
}

void ShowPointer(bool shown) {
  sdl::ShowPointer(shown);
}

void ShowMessageBox(HWND, const char* text, const char* caption) {
  const char* safeText = text != nullptr ? text : "";
  const char* safeCaption = caption != nullptr ? caption : "";
  const std::size_t length = std::strlen(safeText);
  std::fprintf(stderr, "%s: %s%s", safeCaption, safeText,
               length > 0 && safeText[length - 1] == '\n' ? "" : "\n");
  std::fflush(stderr);
  if (sdl::VideoReady()) {
    sdl::ShowDesktopMessageBox(safeCaption, safeText);
  }
}

}  // namespace standin
