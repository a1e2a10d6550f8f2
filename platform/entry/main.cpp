// The process entry: the program itself starts at WinMain, and its result is the exit code. A
// process the backend started as a helper of its own ends in BeforeWinMain instead.
#include <windows.h>
#include "common/backend.h"
#include "common/process_entry.h"

int main(int argc, char** argv) {
  standin::BeforeWinMain();
  return WinMain(GetModuleHandleA(nullptr), nullptr, standin::CommandLineFrom(argc, argv),
                 standin::StartupShowState());
}
