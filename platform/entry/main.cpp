// The process entry: the program itself starts at WinMain, and its result is the exit code. A
// process the backend started as a helper of its own ends in BeforeWinMain instead, and a
// command line that asks for help or the version, or that the program cannot take, is answered
// before anything of the program starts.
#include <windows.h>
#include "common/backend.h"
#include "common/process_entry.h"
#include "entry/command_line.h"

int main(int argc, char** argv) {
  standin::BeforeWinMain();
  if (const int code = entry::AnswerCommandLine(argc, argv); code != entry::kRunProgram) {
    return code;
  }
  return WinMain(GetModuleHandleA(nullptr), nullptr, standin::CommandLineFrom(argc, argv),
                 standin::StartupShowState());
}
