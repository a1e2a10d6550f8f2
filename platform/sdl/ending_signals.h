// The signals that ask the program to end: SIGTERM, SIGINT and SIGQUIT end it the same way
// however it was started, a program started in the background by a script, where SIGINT and
// SIGQUIT come ignored, included.
#pragma once

namespace standin::sdl {

// As the process starts: SIGINT and SIGQUIT end it, as SIGTERM does, until SDL's video starts.
void RestoreEndingSignals();
// Once SDL's video has started, which then asks for a quit on SIGTERM and SIGINT: SIGQUIT asks
// for one too. Nothing where SDL handles no signal (SDL_NO_SIGNAL_HANDLERS).
void QuitOnEndingSignals();

}  // namespace standin::sdl
