// The X connection's socket, waited on with ppoll(): the kernel wakes the program for the
// server's first byte or at the deadline, to the microsecond. The server's word that it has
// read the picture's shared pixels is taken here and the sleep goes on: nothing else wants it.
#include <SDL.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <ctime>

#include "sdl/x11/x11_desktop.h"
#include "sdl/x11/x11_internal.h"

namespace standin::sdl {

namespace {

// The connection of the window asked about last, known by SDL's id for it, which no later window
// takes: SDL_GetWindowWMInfo takes a lock and copies a record, not worth doing on every wait.
Uint32 knownWindow = 0;
Display* knownDisplay = nullptr;

Display* DisplayOf(SDL_Window* window) {
  const Uint32 id = window != nullptr ? SDL_GetWindowID(window) : 0;
  if (id != knownWindow || id == 0) {
    knownWindow = id;
    knownDisplay = XWindowOf(window).display;
  }
  return knownDisplay;
}

}  // namespace

bool CanWaitForX(SDL_Window* window) {
  return DisplayOf(window) != nullptr;
}

void WaitForX(SDL_Window* window, std::uint64_t deadlineUs, std::uint64_t nowUs) {
  Display* display = DisplayOf(window);
  if (display == nullptr) {
    return;
  }
  // Whatever was asked of the server is sent before sleeping on its answer; Xlib reads what has
  // come meanwhile.
  XFlush(display);
  QueuePictureProof();
  for (;;) {
    DropPictureCompletions(display);
    // Events Xlib read while waiting for a reply, or that SDL queued itself, are not on the
    // socket any more: they are taken first.
    if (XEventsQueued(display, QueuedAlready) > 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
        nowUs >= deadlineUs) {
      return;
    }
    // No deadline (no timer runs) is an hour at a time: only the server or a signal wakes it.
    constexpr std::uint64_t kLongestUs = 3'600'000'000;
    const std::uint64_t leftUs = std::min(deadlineUs - nowUs, kLongestUs);
    const timespec left{static_cast<time_t>(leftUs / 1'000'000),
                        static_cast<long>(leftUs % 1'000'000) * 1000};
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    if (ppoll(&connection, 1, &left, nullptr) <= 0) {
      return;  // the deadline, or a signal: the caller looks again
    }
    // Something came: if it is only the picture's word that the server read its pixels, the
    // sleep goes on.
    XEventsQueued(display, QueuedAfterReading);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 +
            static_cast<std::uint64_t>(now.tv_nsec) / 1000;
  }
}

}  // namespace standin::sdl
