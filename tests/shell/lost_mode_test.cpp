// Lost pages on a screen left in the desktop's mode: when Restore answers DDERR_WRONGMODE the
// program's mode is set again and the pages restored, and the frames go on.
#include <gmock/gmock.h>

#include "shell_fixture.h"

namespace {

using ::testing::ElementsAre;

struct RestoreAnswer {
  const char* what;  // the case's name
  HRESULT answer;    // of the first Restore
  int modeSets;      // DirectDraw::SetDisplayMode calls in the run
  int restores;      // Primary::Restore calls in the run
  std::vector<int> frames;
};

void PrintTo(const RestoreAnswer& row, std::ostream* out) {
  *out << "the first Restore answering " << std::hex << static_cast<std::uint32_t>(row.answer);
}

class LostModeTest : public ShellTest, public ::testing::WithParamInterface<RestoreAnswer> {};

TEST_P(LostModeTest, TheModeIsSetAgainOnlyWhenRestoreSaysItIsWrong) {
  const RestoreAnswer& row = GetParam();
  // Activation at 0, pages lost at 50, Esc at 110: ticks at 20, 40, 60, 80 and 100.
  scripted::ScheduleSurfaceLoss(scripted::Ms(50));
  scripted::Answer("Primary::Restore", row.answer, 1, 1);
  ScriptRun(0, 110);
  EXPECT_EQ(RunProgram(), 0);
  const auto modeSets = scripted::CallsNamed("DirectDraw::SetDisplayMode");
  ASSERT_EQ(static_cast<int>(modeSets.size()), row.modeSets);
  for (const auto& call : modeSets) {
    EXPECT_THAT(call.args, ElementsAre(640, 480, 8));
  }
  const auto restores = scripted::CallsNamed("Primary::Restore");
  EXPECT_EQ(static_cast<int>(restores.size()), row.restores);
  ExpectPagesShowFrames(row.frames);
}

INSTANTIATE_TEST_SUITE_P(
    FirstRestore, LostModeTest,
    ::testing::Values(
        // The tick at 60 sets the mode again and restores twice; 80 and 100 draw again.
        RestoreAnswer{"WrongMode", DDERR_WRONGMODE, 2, 2, {1, 2, 3, 4}},
        // Any other failure is left for the next tick, which finds the pages still lost.
        RestoreAnswer{"OtherFailure", DDERR_GENERIC, 1, 2, {1, 2, 3}}),
    [](const ::testing::TestParamInfo<RestoreAnswer>& info) {
      return std::string(info.param.what);
    });

}  // namespace
