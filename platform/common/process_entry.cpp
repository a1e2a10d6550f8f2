/*
 * Reads the show state from the start-up information and joins main()'s arguments into one command
 * line, two independent helpers for starting a WinMain.
 */
#include "common/process_entry.h"

#include <string>

#include <windows.h>

namespace standin {

int StartupShowState() {
  STARTUPINFOA info{};
  info.cb = sizeof(info);
  GetStartupInfoA(&info);
  return (info.dwFlags & STARTF_USESHOWWINDOW) != 0 ? info.wShowWindow : SW_SHOWDEFAULT;
}

char* CommandLineFrom(int argc, char** argv) {
  static std::string commandLine;
  commandLine.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) {
      commandLine += ' ';
    }
    const std::string argument = argv[i];
    // The arguments a, b c and an empty one become: a "b c" ""
    const bool quoted = argument.empty() || argument.find(' ') != std::string::npos;
    commandLine += quoted ? '"' + argument + '"' : argument;
  }
  return commandLine.data();
}

}  // namespace standin
