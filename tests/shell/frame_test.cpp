// Frames: the lock retried while the page is busy, a frame skipped when it cannot be locked
// (the effect staying where it was), lost pages restored, a flip that fails, and release.
#include <gmock/gmock.h>

#include "shell/app_window.h"
#include "shell/display.h"
#include "shell_fixture.h"

namespace {

using ::testing::ElementsAre;

// Activation at 0 and Esc at 110 ms: ticks at 20, 40, 60, 80 and 100.
constexpr std::uint64_t kEscapeMs = 110;

struct ScriptedAnswer {
  const char* call;
  HRESULT answer;
  int first;
  int last;
  int calls;                // how often `call` is made in the run
  int restores;             // Primary::Restore
  std::vector<int> frames;  // the frame each presented page shows
};

void PrintTo(const ScriptedAnswer& row, std::ostream* out) {
  *out << row.call << " answering " << std::hex << static_cast<std::uint32_t>(row.answer)
       << std::dec << " on calls " << row.first << " to " << row.last;
}

class FrameAnswerTest : public ShellTest, public ::testing::WithParamInterface<ScriptedAnswer> {};

TEST_P(FrameAnswerTest, PresentsTheFramesTheAnswersAllow) {
  const ScriptedAnswer& row = GetParam();
  scripted::Answer(row.call, row.answer, row.first, row.last);
  ScriptRun(0, kEscapeMs);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(scripted::CountCalls(row.call), row.calls);
  EXPECT_EQ(scripted::CountCalls("Primary::Restore"), row.restores);
  ExpectPagesShowFrames(row.frames);
}

INSTANTIATE_TEST_SUITE_P(
    LockAndFlip, FrameAnswerTest,
    ::testing::Values(
        // Busy three times on the second tick: retried at once, every frame shown.
        ScriptedAnswer{"BackBuffer::Lock", DDERR_WASSTILLDRAWING, 2, 4, 8, 0, {1, 2, 3, 4, 5}},
        // Any other failure skips the tick; the effect does not move on it.
        ScriptedAnswer{"BackBuffer::Lock", DDERR_GENERIC, 2, 2, 5, 0, {1, 2, 3, 4}},
        ScriptedAnswer{"BackBuffer::Lock", DDERR_INVALIDPARAMS, 1, 3, 5, 0, {1, 2}},
        // Lost pages on a lock are restored at once and the frame skipped.
        ScriptedAnswer{"BackBuffer::Lock", DDERR_SURFACELOST, 2, 2, 5, 1, {1, 2, 3, 4}},
        // A flip that fails leaves its frame unshown, but the effect has moved on.
        ScriptedAnswer{"Primary::Flip", DDERR_SURFACELOST, 2, 2, 5, 1, {1, 3, 4, 5}},
        ScriptedAnswer{"Primary::Flip", DDERR_WASSTILLDRAWING, 2, 2, 5, 0, {1, 3, 4, 5}}));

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
