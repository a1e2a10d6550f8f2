// What the tools' command lines have in common: the arguments read one at a time with an
// option's value, --help and --version, and how main answers before anything runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The exit codes every tool gives for a run done and for a command line refused.
inline constexpr int kToolDone = 0;
inline constexpr int kCommandLineWrong = 2;

// The arguments argv[1, argc), in order.
class ArgumentReader {
 public:
  ArgumentReader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

  // The next argument into `arg`; false once every one is read.
  bool Next(std::string_view& arg);
  // The argument after the one just read, into `value`, as that option's value; false when
  // there is none.
  bool TakeValue(std::string_view& value) { return Next(value); }

 private:
  int argc_;
  const char* const* argv_;
  int next_ = 1;
};

// True when `arg` is --help (or -h) or --version, with that wish set: either ends the reading,
// winning over everything after it.
bool AsksForHelpOrVersion(std::string_view arg, bool& showHelp, bool& showVersion);

// "option 'ARG' needs a value".
std::string NeedsValue(std::string_view arg);

// How a tool's main begins once its command line is read. A refused one (`error` not empty) is
// told on standard error as "PROGRAM: ERROR" with where to find help, and ends with
// kCommandLineWrong; --help prints `usage` and --version `version` (and a newline) on standard
// output, and end with kToolDone.
// Nothing when the tool goes on to run.
std::optional<int> AnswerBeforeRunning(const char* program, const std::string& error, bool showHelp,
                                       bool showVersion, const char* usage,
                                       const std::string& version);
