// The process entry: the program itself starts at WinMain, and its result is the exit code.
#include <windows.h>
#include "common/process_entry.h"

int main(int argc, char** argv) {
  return WinMain(GetModuleHandleA(nullptr), nullptr, standin::CommandLineFrom(argc, argv),
                 standin::StartupShowState());
}
