// What the program's command line asks before it runs: --help and --version are answered on
// standard output; --window, --root and --window-id ID (and a screen saver's window named in
// XSCREENSAVER_WINDOW) say where the picture is shown (common/screen_request.h); anything else
// is refused. With no argument and no screen saver's window the program runs full screen.
#pragma once

namespace entry {

// The value AnswerCommandLine gives when the program is to run.
constexpr int kRunProgram = -1;

// kRunProgram when the program is to run, with where it shows the picture requested; otherwise
// the exit code to end with at once: 0 once --help or --version (alone) has been answered, 1 if
// standard output could not take the answer, 2 for anything else, refused with one line on
// standard error.
int AnswerCommandLine(int argc, char** argv);

}  // namespace entry
