// Waiting for the screen window's X connection: a sleep that ends at a deadline, or at once when
// the X server sends anything, so input is taken as soon as it comes and time passes in one
// sleep rather than in SDL's steps.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace standin::sdl {

// Whether `window` lives on X11, so that WaitForX can wait on its connection.
bool CanWaitForX(SDL_Window* window);

// Sleeps until the monotonic clock reads `deadlineUs` or the X connection of `window` has
// something to read, whichever comes first; returns at once if Xlib or SDL already holds events
// not yet taken. Call it only after SDL's queue was emptied (SDL_PollEvent answered 0), and only
// where CanWaitForX.
void WaitForX(SDL_Window* window, std::uint64_t deadlineUs, std::uint64_t nowUs);

// How many times WaitForX has been called, each one a wake-up of the waiting program: for
// QUILLMERE_STATS=1, whose count a test holds to a few a frame.
std::uint64_t WaitsForX();

}  // namespace standin::sdl
