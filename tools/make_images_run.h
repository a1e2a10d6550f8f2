// One run of the image maker: write the effect's two image files, or check them.
#pragma once

#include <cstdio>

#include "tools/command_line.h"
#include "tools/make_images_options.h"

inline constexpr int kMakeImagesDone = kToolDone;
inline constexpr int kMakeImagesFailed = 1;  // a picture unreadable, a file not written,
                                             // or (--check) a file that is wrong
inline constexpr int kMakeImagesUsageError = kCommandLineWrong;  // the command line is wrong

// Does what `options` ask. What was written, and --check's verdicts, go to `report`; errors
// to `diagnostics`. Every picture is read and sized before any file is written, and a file
// appears under its name only when written whole.
int RunMakeImages(const MakeImagesOptions& options, std::FILE* report, std::FILE* diagnostics);

// The whole program: parses argv, prints help, version or a usage error, else runs.
int MakeImagesMain(int argc, const char* const* argv);
