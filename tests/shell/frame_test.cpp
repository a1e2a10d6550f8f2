// Frames: pages lost during a run restored, the palette replaced, and release. (Each frame call
// failing is a row of the failure table.)
#include <gmock/gmock.h>

#include "shell/app_window.h"
#include "shell/display.h"
#include "shell_fixture.h"

namespace {

using ::testing::ElementsAre;

// Activation at 0 and Esc at 110 ms: ticks at 20, 40, 60, 80 and 100.
constexpr std::uint64_t kEscapeMs = 110;

TEST_F(ShellTest, PagesLostDuringTheRunAreRestoredAndTheFramesGoOn) {
  scripted::ScheduleSurfaceLoss(scripted::Ms(50));
  ScriptRun(0, kEscapeMs);
  EXPECT_EQ(RunProgram(), 0);
  // The tick at 60 finds the pages lost and restores them; 80 and 100 draw again.
  const auto restores = scripted::CallsNamed("Primary::Restore");
  ASSERT_EQ(restores.size(), 1u);
  EXPECT_EQ(restores[0].atUs, scripted::Ms(60));
  ExpectPagesShowFrames({1, 2, 3, 4});
  EXPECT_EQ(scripted::PresentedPages().back().atUs, scripted::Ms(100));
}

TEST_F(ShellTest, ReleaseDisplayTwiceGivesBackOnce) {
  HWND window = CreateAppWindow(GetModuleHandleA(nullptr), SW_SHOW);
  ASSERT_TRUE(InitDisplay(window, 640, 480, 8, 20));
  ReleaseDisplay();
  ReleaseDisplay();
  EXPECT_EQ(scripted::CountCalls("Primary::Release"), 1);
  EXPECT_EQ(scripted::CountCalls("DirectDraw::Release"), 1);
  EXPECT_EQ(scripted::LiveObjects(), 0);
  EXPECT_EQ(scripted::ReleasedObjectUses(), 0);
  EXPECT_EQ(theDisplay.directDraw, nullptr);
  EXPECT_EQ(theDisplay.primary, nullptr);
  EXPECT_EQ(theDisplay.backBuffer, nullptr);
}

TEST_F(ShellTest, AppliedTwiceThePaletteReplacesTheOneBefore) {
  HWND window = CreateAppWindow(GetModuleHandleA(nullptr), SW_SHOW);
  ASSERT_TRUE(InitDisplay(window, 640, 480, 8, 20));
  ApplyLightingPalette();
  const LPDIRECTDRAWPALETTE first = theDisplay.palette;
  ApplyLightingPalette();
  EXPECT_EQ(scripted::CountCalls("Palette::Release"), 1);
  EXPECT_NE(theDisplay.palette, nullptr);
  EXPECT_NE(theDisplay.palette, first);
  const auto attached = scripted::CallsNamed("Primary::SetPalette");
  ASSERT_EQ(attached.size(), 2u);
  EXPECT_EQ(attached[1].args[0], reinterpret_cast<std::intptr_t>(theDisplay.palette));
  ReleaseDisplay();
  EXPECT_EQ(scripted::LiveObjects(), 0);
}

}  // namespace
