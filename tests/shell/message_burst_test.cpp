// A thousand messages from the desktop between two frames: none is lost, Esc still ends the
// run, and the activation the program ends up with is the latest one it was given.
#include <gmock/gmock.h>

#include "shell_fixture.h"

namespace {

using scripted::Ms;

constexpr int kBurst = 1000;

// How often the window procedure passed `message` with `wParam` on to default handling.
int Handled(UINT message, WPARAM wParam) {
  int count = 0;
  for (const auto& call : scripted::CallsNamed("DefWindowProcA")) {
    count += call.args[1] == static_cast<std::intptr_t>(message) &&
             call.args[2] == static_cast<std::intptr_t>(wParam);
  }
  return count;
}

using MessageBurstTest = ShellTest;

TEST_F(MessageBurstTest, EveryKeyOfABurstIsHandledAndTheEscAfterItEndsTheRun) {
  scripted::ScheduleMessage(Ms(10), WM_ACTIVATEAPP, TRUE);
  for (int i = 0; i < kBurst - 1; ++i) {
    scripted::ScheduleMessage(Ms(30), WM_KEYDOWN, 'A');
  }
  scripted::ScheduleMessage(Ms(30), WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(Handled(WM_KEYDOWN, 'A'), kBurst - 1);
  // Frame 1 at 20 ms; the burst and Esc are all handled before the tick at 40 ms.
  ExpectPagesShowFrames(FramesUpTo(1));
}

struct ActivationBurst {
  const char* what;
  bool endsActive;
  int frames;  // shown by 200 ms: one before the burst, then one a tick while active
};

class ActivationBurstTest : public ShellTest,
                            public ::testing::WithParamInterface<ActivationBurst> {};

TEST_P(ActivationBurstTest, TheLatestActivationOfABurstHolds) {
  const ActivationBurst& row = GetParam();
  scripted::ScheduleMessage(Ms(10), WM_ACTIVATEAPP, TRUE);
  // Lost and gained over and over at 30 ms, then once more to the state the row ends in.
  for (int i = 0; i < kBurst - 1; ++i) {
    scripted::ScheduleMessage(Ms(30), WM_ACTIVATEAPP, i % 2 == 0 ? FALSE : TRUE);
  }
  scripted::ScheduleMessage(Ms(30), WM_ACTIVATEAPP, row.endsActive ? TRUE : FALSE);
  scripted::ScheduleMessage(Ms(190), WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(RunProgram(), 0);
  ExpectPagesShowFrames(FramesUpTo(row.frames));
  // The burst reached the program as a few activations, not as a thousand.
  EXPECT_LT(scripted::CountCalls("DefWindowProcA"), kBurst / 2);
}

INSTANTIATE_TEST_SUITE_P(Bursts, ActivationBurstTest,
                         ::testing::Values(ActivationBurst{"EndsActive", true, 9},
                                           ActivationBurst{"EndsInactive", false, 1}),
                         [](const ::testing::TestParamInfo<ActivationBurst>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
