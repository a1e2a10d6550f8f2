// The page's entry: once the images are in the program's file system, the page runs main(),
// which runs the program from WinMain and tells the page how it ended.
#include <windows.h>

#include "common/process_entry.h"
#include "web/page.h"

int main(int argc, char** argv) {
  const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr,
                               standin::CommandLineFrom(argc, argv), standin::StartupShowState());
  quillmere_page_program_ended(exitCode);
  return exitCode;
}
