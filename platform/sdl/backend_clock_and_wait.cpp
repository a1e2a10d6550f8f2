// The SDL2 backend's clock and wait: a monotonic clock, and a wait that wakes on time while it
// pumps the desktop's events to the shared layer (screen_events.cpp) and watches the display.
// The seam's other calls go on to the full-screen window (screen.cpp) and the message box.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "common/backend.h"
#include "common/desktop_input.h"
#include "common/screen_request.h"
#include "sdl/ending_signals.h"
#include "sdl/message_box.h"
#include "sdl/screen.h"
#include "sdl/screen_events.h"
#include "sdl/video_driver.h"
#include "sdl/wayland/wayland_desktop.h"
#include "sdl/x11/x11_desktop.h"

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

// When events were last taken from SDL.
std::uint64_t lastTranslatedUs = 0;

// True if the pending events posted any message. Events are taken from SDL only while the
// message queue takes input; the rest wait in SDL's queue. A Wayland connection that has failed
// ends the program here: SDL, polling it, may find nothing to tell.
bool TranslatePending() {
  lastTranslatedUs = MonotonicUs();
  bool posted = false;
  SDL_Event event;
  while (InputWanted() && SDL_PollEvent(&event) != 0) {
    posted = TranslateEvent(event) || posted;
  }
  if (const std::string failure = WaylandConnectionFailure(); !failure.empty()) {
    EndForLostDisplay(failure);
  }
  return posted;
}

}  // namespace

}  // namespace standin::sdl

namespace standin {

DesktopExtent DesktopSize() {
  SDL_DisplayMode mode{};
  return sdl::ReadDesktopMode(mode) ? DesktopExtent{mode.w, mode.h} : DesktopExtent{0, 0};
}

int PagePitch() {
  return kModeWidth;  // what the ways of showing a page read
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
  if (pixels != nullptr && pitch != kModeWidth) {
    std::fprintf(stderr, "standin: a page %d bytes a row cannot be shown\n", pitch);
    return;
  }
  sdl::ShowPage(pixels);
  // A page that took longer than a tick to reach the display (a slow link to the X server, which
  // takes each page before the next is sent) leaves the next tick due at once, and the program
  // would not wait, nor take the desktop's events, again: they are taken after each such page,
  // so that Esc and a quit asked by a signal end it between one page and the next.
  constexpr std::uint64_t kTickUs = 20'000;
  if (sdl::MonotonicUs() - sdl::lastTranslatedUs >= kTickUs) {
    sdl::TranslatePending();
  }
}

void BeforeWinMain() {
  sdl::RunMessageBoxHelperIfAsked();
  sdl::RestoreEndingSignals();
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
  sdl::ShowPendingBlack();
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
    // One sleep a frame, to the deadline, that the X server's first event ends at once, and one
    // look at SDL's events after it: one before it would only find what the sleep returns for
    // at once (events already read), each look costing SDL's reads of the connection.
    if (!InputWanted()) {
      return;
    }
    now = sdl::MonotonicUs();
    do {
      sdl::WaitForX(sdl::ScreenWindow(), deadlineUs, now);
    } while (!waitIsOver());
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
  // Drawing into another's window (a screen saver's), nobody is there to answer a box, and the
  // saver's window would cover it: standard error alone.
  if (RequestedScreen().place != ScreenPlace::kGivenWindow && sdl::StartVideo()) {
    sdl::ShowDesktopMessageBox(safeCaption, safeText);
  }
}

}  // namespace standin
