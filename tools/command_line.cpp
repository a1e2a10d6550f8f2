/*
 * Reads a tool's arguments in order and turns the outcome into either an exit code or leave to
 * run. The reader only moves forward, so an option's value, once taken, is not seen again as an
 * argument.
 */
#include "tools/command_line.h"

#include <cstdio>

bool ArgumentReader::Next(std::string_view& arg) {
  if (next_ >= argc_) {
    return false;
  }
  arg = argv_[next_++];
  return true;
}

bool AsksForHelpOrVersion(std::string_view arg, bool& showHelp, bool& showVersion) {
  if (arg == "--help" || arg == "-h") {
    showHelp = true;
    return true;
  }
  if (arg == "--version") {
    showVersion = true;
    return true;
  }
  return false;
}

std::string NeedsValue(std::string_view arg) {
  return "option '" + std::string(arg) + "' needs a value";
}

std::optional<int> AnswerBeforeRunning(const char* program, const std::string& error, bool showHelp,
                                       bool showVersion, const char* usage,
                                       const std::string& version) {
  // An error outranks both wishes: the exit code is 2 even when help was asked for too.
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, error.c_str(),
                 program);
    return kCommandLineWrong;
  }
  if (showHelp) {
    std::fputs(usage, stdout);
    return kToolDone;
  }
  if (showVersion) {
    std::printf("%s\n", version.c_str());
    return kToolDone;
  }
  return std::nullopt;
}
