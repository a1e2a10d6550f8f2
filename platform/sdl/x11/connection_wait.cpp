// The X connection's socket, waited on with ppoll(): the kernel wakes the program for the
// server's first byte or at the deadline, to the microsecond.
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

std::uint64_t waits = 0;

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
  ++waits;
  Display* display = DisplayOf(window);
  if (display == nullptr || nowUs >= deadlineUs) {
    return;
  }
  // Whatever was asked of the server is sent before sleeping on its answer. The flush reads too:
  // what it reads is in Xlib's queue, not on the socket, so the queue is looked at after it.
  XFlush(display);
  // Events Xlib read while waiting for a reply, or that SDL queued itself, are not on the socket
  // any more: they are taken first.
  if (XEventsQueued(display, QueuedAlready) > 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    return;
  }
  // No deadline (no timer runs) is an hour at a time: only the server or a signal wakes it.
  constexpr std::uint64_t kLongestUs = 3'600'000'000;
  const std::uint64_t leftUs = std::min(deadlineUs - nowUs, kLongestUs);
  const timespec left{static_cast<time_t>(leftUs / 1'000'000),
                      static_cast<long>(leftUs % 1'000'000) * 1000};
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  ppoll(&connection, 1, &left, nullptr);  // woken early by a signal: the caller looks again
}

std::uint64_t WaitsForX() {
  return waits;
}

}  // namespace standin::sdl
