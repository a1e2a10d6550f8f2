// SDL turns SIGTERM and SIGINT into a quit request, but only where each still has its default
// handling as its video starts, and leaves SIGQUIT to end the process with a core dump.
#include "sdl/ending_signals.h"

#include <signal.h>

namespace standin::sdl {

namespace {

// Asks for the quit the way SIGTERM does; raise() may be called from a signal handler.
void AsIfTerminated(int) {
  raise(SIGTERM);
}

}  // namespace

void RestoreEndingSignals() {
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
}

void QuitOnEndingSignals() {
  struct sigaction term {};
  sigaction(SIGTERM, nullptr, &term);
  if (term.sa_handler == SIG_DFL || term.sa_handler == SIG_IGN) {
    return;  // SDL handles no signal: each ends the program by default
  }
  struct sigaction forward {};
  forward.sa_handler = AsIfTerminated;
  sigemptyset(&forward.sa_mask);
  forward.sa_flags = SA_RESTART;
  sigaction(SIGQUIT, &forward, nullptr);
}

}  // namespace standin::sdl
