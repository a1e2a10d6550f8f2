// One run of the capture tool: start the effect from its images, step it, write the frames.
#pragma once

#include <cstdio>

#include "capture/capture_options.h"
#include "effect/effect_state.h"
#include "tools/command_line.h"

inline constexpr int kExitDone = kToolDone;
inline constexpr int kExitFailed = 1;  // images unreadable, or an output not written
inline constexpr int kExitUsageError = kCommandLineWrong;  // the command line is wrong

// Starts `state` from the images in options.folder, steps it options.frameCount times and writes
// frames 1..N (or every K-th of them) to the outputs asked for. Messages go to `diagnostics`.
// Returns kExitDone or kExitFailed; on failure no file appears under an output's name.
int RunCapture(const CaptureOptions& options, EffectState& state, std::FILE* diagnostics);

// The whole program: parses argv, prints help, version or a usage error, else runs the capture on
// the process's effect. Returns the exit code.
int CaptureMain(int argc, const char* const* argv);
