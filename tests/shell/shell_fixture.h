// What the shell tests share: a fresh process on the scripted backend, small image files of
// their own in a folder of their own (the working directory while a test runs), and the
// program's frames checked against an effect stepped on its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effect/effect_state.h"
#include "scripted/scripted_backend.h"

// Writes a 256-colour PCX of `pixels`, run-length coded, with a grey palette.
void WritePcx(const std::string& path, const std::vector<std::uint8_t>& pixels);

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the program from WinMain as the process entry would; returns its exit code.
  int RunProgram();

  // Activation at `activateMs` and Esc at `escapeMs`: frames at each 20 ms tick between.
  void ScriptRun(std::uint64_t activateMs, std::uint64_t escapeMs);

  // Expects presented page i to show frame frames[i] (counted from 1) of an effect started
  // from the same images and stepped on its own, through the lighting ramp, or with no palette
  // attached at all when `withRamp` is false.
  void ExpectPagesShowFrames(const std::vector<int>& frames, bool withRamp = true);

  // The program's window, as the shell created it.
  HWND AppWindow();

  // The names of the calls from the `from`-th on, leaving out the message loop's own.
  std::vector<std::string> CallNamesFrom(std::size_t from);

  // The folder the program is started in, with the images; a case may point it elsewhere.
  std::string folder_;

 private:
  std::string madeFolder_;
  std::string previousFolder_;
};

// Frames 1, 2, ..., count.
std::vector<int> FramesUpTo(int count);
