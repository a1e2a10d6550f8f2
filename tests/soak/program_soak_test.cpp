// The whole program for a long run on the soak backend: focus lost and regained, pages lost
// and restored, locks found busy; every shown frame checked, and no allocation once running.
// Frames: QUILLMERE_SOAK_FRAMES, 100,000 when unset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "effect/effect_state.h"
#include "shell/app_window.h"
#include "shell/display.h"
#include "soak_backend.h"

namespace {

namespace fs = std::filesystem;

long PlannedFrames() {
  const char* frames = std::getenv("QUILLMERE_SOAK_FRAMES");
  return frames != nullptr && *frames != '\0' ? std::atol(frames) : 100'000;
}

TEST(ProgramSoak, RunsSteadilyThroughFocusAndPageLosses) {
  const long frames = PlannedFrames();
  ASSERT_GE(frames, 3'000) << "too short to meet every event";
  const fs::path previous = fs::current_path();
  fs::current_path(QUILLMERE_IMAGE_DIR);
  theDisplay = DisplayDevice{};
  appActive = 0;
  soak::Start({frames, 1'000});

  char commandLine[] = "";
  const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  fs::current_path(previous);

  const soak::SoakReport& report = soak::Report();
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(report.ranOutOfTime);
  EXPECT_EQ(report.framesShown, frames);
  // Every event came, more than once.
  EXPECT_GT(report.focusLosses, 1);
  EXPECT_GT(report.pageLosses, 1);
  EXPECT_GT(report.busyLocks, 1);
  EXPECT_GE(report.restores, report.pageLosses);
  EXPECT_GE(report.lostLocks, report.pageLosses);

  EXPECT_EQ(report.framesWhileInactive, 0);
  EXPECT_EQ(report.outOfLimits, 0);
  EXPECT_EQ(report.lightFieldEdges, 0);
  EXPECT_EQ(report.pathMismatches, 0);
  EXPECT_EQ(report.pagesNotTheFrame, 0);
  EXPECT_EQ(report.paddingSpoilt, 0);
  EXPECT_EQ(report.messageBoxes, 0);
  EXPECT_EQ(report.countedFrames, frames - 1'000);
  EXPECT_EQ(report.steadyAllocations, 0);
  EXPECT_EQ(report.liveObjects, 0);
}

}  // namespace
