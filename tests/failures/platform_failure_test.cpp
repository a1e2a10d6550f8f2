// Every platform call the program makes, failing, in a whole run from start to Esc: set-up
// failures end the start with their message, the failing call's result in eight upper-case
// hexadecimal digits (or silently, without a window), the window's
// own calls and the palette's change nothing but what they give, and calls made every frame
// fail for a stretch and then recover. Whatever fails, the run ends, everything the platform
// gave is given back, and no message box appears but a start-up failure's.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "common/layer_for_backends.h"
#include "effect/lighting_palette.h"
#include "shell/app_window.h"
#include "shell/display.h"
#include "shell_fixture.h"
#include "start_failure_box.h"

namespace {

using scripted::kEveryCall;
using scripted::Ms;

// Activation at 0 and Esc at 410 ms: twenty ticks, at 20, 40, ..., 400.
constexpr std::uint64_t kEscapeMs = 410;
constexpr int kTicks = 20;
// A run still going long after Esc has hung; the double then ends it with its own exit code.
constexpr std::uint64_t kTimeLimitMs = 5000;

enum class Outcome {
  NoWindow,       // nothing is shown and the start ends with 1
  SetupReported,  // the display's message box, then the start ends with 1
  Runs,           // frames until Esc, which ends the run with 0
};

struct FailingCall {
  const char* what;
  const char* call;
  std::intptr_t answer;
  int first;  // calls first..last of `call` answer `answer`
  int last;
  Outcome outcome;
  std::vector<int> frames = {};  // the frame each presented page shows, counted from 1
  bool ramp = true;              // the pages carry the lighting ramp
  int restores = 0;              // Primary::Restore calls
  std::uint64_t lossAtMs = 0;    // when every surface is lost; 0 for never
  int stepped = -1;              // frames stepped, where the last one stepped was not shown
  std::string message = {};      // the set-up failure's message box text
};

// Frames a..b of each range, in order: {{1, 3}, {10, 20}} is 1, 2, 3, 10, 11, ..., 20.
std::vector<int> Frames(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<int> frames;
  for (const auto& [from, to] : ranges) {
    for (int frame = from; frame <= to; ++frame) {
      frames.push_back(frame);
    }
  }
  return frames;
}

const std::vector<int> kEveryFrame = Frames({{1, kTicks}});

FailingCall NoWindow(const char* what, const char* call, std::intptr_t answer) {
  return {what, call, answer, 1, kEveryCall, Outcome::NoWindow};
}

// The message names the result as eight upper-case hexadecimal digits and a line break.
FailingCall SetupReported(const char* what, const char* call, std::intptr_t answer,
                          const char* digits) {
  FailingCall row{what, call, answer, 1, kEveryCall, Outcome::SetupReported};
  row.message = std::string("DirectDraw initialization failed with error code ") + digits + "\n";
  return row;
}

FailingCall Running(const char* what, const char* call, std::intptr_t answer, int first, int last,
                    std::vector<int> frames, bool ramp = true, int restores = 0,
                    std::uint64_t lossAtMs = 0) {
  FailingCall row{what, call, answer, first, last, Outcome::Runs};
  row.frames = std::move(frames);
  row.ramp = ramp;
  row.restores = restores;
  row.lossAtMs = lossAtMs;
  return row;
}

void PrintTo(const FailingCall& row, std::ostream* out) {
  *out << row.what;
}

class PlatformFailureTest : public ShellTest, public ::testing::WithParamInterface<FailingCall> {};

TEST_P(PlatformFailureTest, EndsCleanlyDoingWhatTheFailureAllows) {
  const FailingCall& row = GetParam();
  scripted::Answer(row.call, row.answer, row.first, row.last);
  if (row.lossAtMs != 0) {
    scripted::ScheduleSurfaceLoss(Ms(row.lossAtMs));
  }
  scripted::SetTimeLimit(Ms(kTimeLimitMs));
  ScriptRun(0, kEscapeMs);

  EXPECT_EQ(RunProgram(), row.outcome == Outcome::Runs ? 0 : 1);

  // The failure was met, and a stretch that ends was followed by calls that went through.
  EXPECT_GE(scripted::CountCalls(row.call), row.first);
  if (row.last != kEveryCall) {
    EXPECT_GT(scripted::CountCalls(row.call), row.last);
  }

  EXPECT_EQ(scripted::LiveObjects(), 0);
  EXPECT_EQ(scripted::ReleasedObjectUses(), 0);
  EXPECT_EQ(scripted::LiveWindows(), 0);
  EXPECT_EQ(standin::LiveLocalBlocks(), 0);

  const auto& boxes = scripted::MessageBoxes();
  if (row.outcome == Outcome::SetupReported) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, row.message);
    EXPECT_EQ(boxes[0].caption, "DirectX ERROR");
    EXPECT_EQ(boxes[0].owner, AppWindow());
    ExpectBoxOverTheDesktop(AppWindow());
    // Released and the window hidden before the box, then the window destroyed, whose destroy
    // handling posts its quit message; the failure's exit code stands, and nothing of the start
    // after the display was done.
    EXPECT_EQ(scripted::CountCalls("DestroyWindow"), 1);
    EXPECT_EQ(scripted::CountCalls("PostQuitMessage"), 1);
    EXPECT_EQ(scripted::CountCalls("LocalAlloc"), 0);
  } else {
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  }

  if (row.outcome != Outcome::Runs) {
    EXPECT_EQ(scripted::CountCalls("GetMessageA"), 0);
    EXPECT_EQ(scripted::CountCalls("BackBuffer::Lock"), 0);
    EXPECT_TRUE(scripted::PresentedPages().empty());
    return;
  }

  // Every frame stepped was unlocked and flipped once, shown or not; a skipped tick did none
  // of it. Unless the row says otherwise, the last frame stepped is shown, so it counts them.
  const int stepped = row.stepped >= 0 ? row.stepped : row.frames.empty() ? 0 : row.frames.back();
  EXPECT_EQ(scripted::CountCalls("BackBuffer::Unlock"), stepped);
  EXPECT_EQ(scripted::CountCalls("Primary::Flip"), stepped);
  EXPECT_EQ(scripted::CountCalls("Primary::Restore"), row.restores);
  ExpectPagesShowFrames(row.frames, row.ramp);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCall, PlatformFailureTest,
    ::testing::Values(
        // No class means no window, whatever the registration's result was taken for.
        NoWindow("RegisterClass", "RegisterClassA", 0),
        NoWindow("CreateWindow", "CreateWindowExA", 0),
        SetupReported("DirectDrawCreate", "DirectDrawCreate", DDERR_SURFACELOST, "887601C2"),
        SetupReported("SetCooperativeLevel", "DirectDraw::SetCooperativeLevel",
                      DDERR_NOEXCLUSIVEMODE, "887600E1"),
        SetupReported("SetDisplayMode", "DirectDraw::SetDisplayMode", DDERR_INVALIDMODE,
                      "88760078"),
        SetupReported("CreateSurface", "DirectDraw::CreateSurface", DDERR_OUTOFMEMORY, "8007000E"),
        SetupReported("GetAttachedSurface", "Primary::GetAttachedSurface", DDERR_GENERIC,
                      "80004005"),
        // The timer has no result code of its own.
        SetupReported("SetTimer", "SetTimer", 0, "00000000"),

        // The window's icon, pointer, size and showing are nothing the frames depend on.
        Running("LoadIcon", "LoadIconA", 0, 1, kEveryCall, kEveryFrame),
        Running("LoadCursor", "LoadCursorA", 0, 1, kEveryCall, kEveryFrame),
        Running("GetSystemMetrics", "GetSystemMetrics", 0, 1, kEveryCall, kEveryFrame),
        Running("ShowWindow", "ShowWindow", FALSE, 1, kEveryCall, kEveryFrame),
        Running("UpdateWindow", "UpdateWindow", FALSE, 1, kEveryCall, kEveryFrame),

        // Without the ramp the frames are the same indices, shown through no palette.
        Running("LocalAlloc", "LocalAlloc", 0, 1, kEveryCall, kEveryFrame, false),
        Running("CreatePalette", "DirectDraw::CreatePalette", DDERR_OUTOFMEMORY, 1, kEveryCall,
                kEveryFrame, false),
        Running("SetPalette", "Primary::SetPalette", DDERR_GENERIC, 1, kEveryCall, kEveryFrame,
                false),

        // A page that cannot be locked skips its tick, and the effect waits for the next.
        Running("LockFailsOnTicks4To9", "BackBuffer::Lock", DDERR_GENERIC, 4, 9, Frames({{1, 14}})),
        Running("LockRefusedOnTicks1To10", "BackBuffer::Lock", DDERR_INVALIDPARAMS, 1, 10,
                Frames({{1, 10}})),
        Running("LockLostOnTicks4To9", "BackBuffer::Lock", DDERR_SURFACELOST, 4, 9,
                Frames({{1, 14}}), true, 6),
        Running("LockFailsEveryTick", "BackBuffer::Lock", DDERR_OUTOFMEMORY, 1, kEveryCall, {}),
        // Busy is retried at once for as long as it lasts: no frame is lost to it.
        Running("LockBusy2000Times", "BackBuffer::Lock", DDERR_WASSTILLDRAWING, 5, 2004,
                kEveryFrame),

        // A frame whose page cannot be flipped has been stepped but is not shown. A page whose
        // unlock fails stays locked: it is never shown, and every later lock of it is refused.
        [] {
          FailingCall row = Running("UnlockFailsOnTick4", "BackBuffer::Unlock", DDERR_GENERIC, 4,
                                    kEveryCall, Frames({{1, 3}}));
          row.stepped = 4;
          return row;
        }(),
        Running("FlipFailsOnTicks4To9", "Primary::Flip", DDERR_GENERIC, 4, 9,
                Frames({{1, 3}, {10, kTicks}})),
        Running("FlipBusyOnTicks4To9", "Primary::Flip", DDERR_WASSTILLDRAWING, 4, 9,
                Frames({{1, 3}, {10, kTicks}})),
        Running("FlipLostOnTicks4To9", "Primary::Flip", DDERR_SURFACELOST, 4, 9,
                Frames({{1, 3}, {10, kTicks}}), true, 6),

        // Pages lost at 70 ms stay lost while restoring fails: each tick from 80 tries again,
        // and the tick after the first restore that works draws.
        Running("RestoreFailsThreeTimes", "Primary::Restore", DDERR_GENERIC, 1, 3,
                Frames({{1, 16}}), true, 4, 70),
        Running("RestoreFailsEveryTime", "Primary::Restore", DDERR_OUTOFMEMORY, 1, kEveryCall,
                Frames({{1, 3}}), true, kTicks - 3, 70)),
    [](const ::testing::TestParamInfo<FailingCall>& info) { return std::string(info.param.what); });

}  // namespace
