// What the program's command line asks before it runs: --help and --version are answered on
// standard output, and any other argument is refused. With no argument the program runs.
#pragma once

namespace entry {

// The value AnswerCommandLine gives when the program is to run.
constexpr int kRunProgram = -1;

// kRunProgram when argv holds no argument; otherwise the exit code to end with at once: 0 once
// --help or --version (alone) has been answered, 1 if standard output could not take the answer,
// 2 for anything else, refused with one line on standard error.
int AnswerCommandLine(int argc, char** argv);

}  // namespace entry
