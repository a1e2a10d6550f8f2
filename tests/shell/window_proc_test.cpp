// The window procedure message by message, activation and keys during a run, and a whole run
// from start to Esc against an effect stepped on its own.
#include <gmock/gmock.h>

#include "common/layer_for_backends.h"
#include "shell/app_window.h"
#include "shell/display.h"
#include "shell_fixture.h"

namespace {

using scripted::Ms;
using ::testing::ElementsAreArray;

// One message put to the procedure by hand: the state it meets, and the result, calls and state it
// must leave.
struct ProcCase {
  // Becomes the last part of the test's name, so it must be unique among the rows and hold
  // letters, digits or underscores only.
  const char* what;
  UINT message;
  WPARAM wParam;
  BOOL activeBefore;
  LRESULT result;
  std::vector<std::string> calls;  // made while handling the message
  BOOL activeAfter;
};

class WindowProcTest : public ShellTest, public ::testing::WithParamInterface<ProcCase> {};

// The window, display, effect and palette are set up directly and the message goes straight to
// WindowProc. No message loop runs, so what is recorded after the mark comes from this one
// message.
TEST_P(WindowProcTest, HandlesTheMessage) {
  const ProcCase& row = GetParam();
  HWND window = CreateAppWindow(GetModuleHandleA(nullptr), SW_SHOW);
  ASSERT_TRUE(InitDisplay(window, 640, 480, 8, 20));
  ASSERT_TRUE(StartEffect().ok());
  ApplyLightingPalette();
  // Set after the set-up, so the row alone decides whether the message finds the program active.
  appActive = row.activeBefore;
  // The set-up's own calls lie before this mark and stay out of the comparison.
  const std::size_t mark = scripted::Calls().size();

  // 77 is an arbitrary lParam, there to be recognised when it reaches DefWindowProcA as the fourth
  // argument.
  EXPECT_EQ(WindowProc(window, row.message, row.wParam, 77), row.result);
  EXPECT_THAT(CallNamesFrom(mark), ElementsAreArray(row.calls));
  EXPECT_EQ(appActive, row.activeAfter);
  // Default handling is given the same four arguments.
  const auto defaults = scripted::CallsNamed("DefWindowProcA");
  // Looked at only when the row ends in default handling; the last recorded DefWindowProcA call is
  // then the one this message caused. The SetCursor row has none.
  if (!row.calls.empty() && row.calls.back() == "DefWindowProcA") {
    EXPECT_THAT(defaults.back().args,
                ElementsAreArray({reinterpret_cast<std::intptr_t>(window),
                                  static_cast<std::intptr_t>(row.message),
                                  static_cast<std::intptr_t>(row.wParam), std::intptr_t{77}}));
  }
  // A null cursor hides the pointer, and the row's result of 1 tells Windows the message is dealt
  // with, so no default handling puts an arrow back.
  if (row.message == WM_SETCURSOR) {
    EXPECT_EQ(scripted::CallsNamed("SetCursor").back().args[0], 0);
    EXPECT_FALSE(scripted::PointerShown());
  }
}

// TickInactive and TickActive differ only in the active flag, which alone decides whether a frame
// is drawn and flipped. OtherTimerIdActive shows that the timer's id is not looked at. Escape only
// posts a message; the releases belong to Destroy, which gives the display back before it posts
// the quit message.
INSTANTIATE_TEST_SUITE_P(
    Messages, WindowProcTest,
    ::testing::Values(
        ProcCase{"SetCursor", WM_SETCURSOR, 0, 1, 1, {"SetCursor"}, 1},
        ProcCase{"Escape", WM_KEYDOWN, VK_ESCAPE, 1, 0, {"PostMessageA", "DefWindowProcA"}, 1},
        ProcCase{"Space", WM_KEYDOWN, VK_SPACE, 1, 0, {"DefWindowProcA"}, 1},
        ProcCase{"Return", WM_KEYDOWN, VK_RETURN, 1, 0, {"DefWindowProcA"}, 1},
        ProcCase{"TickInactive", WM_TIMER, 1, 0, 0, {"DefWindowProcA"}, 0},
        ProcCase{"TickActive",
                 WM_TIMER,
                 1,
                 1,
                 0,
                 {"BackBuffer::Lock", "BackBuffer::Unlock", "Primary::Flip", "DefWindowProcA"},
                 1},
        ProcCase{"OtherTimerIdActive",
                 WM_TIMER,
                 9,
                 1,
                 0,
                 {"BackBuffer::Lock", "BackBuffer::Unlock", "Primary::Flip", "DefWindowProcA"},
                 1},
        ProcCase{"Activated", WM_ACTIVATEAPP, 1, 0, 0, {"DefWindowProcA"}, 1},
        ProcCase{"Deactivated", WM_ACTIVATEAPP, 0, 1, 0, {"DefWindowProcA"}, 0},
        ProcCase{"Create", WM_CREATE, 0, 0, 0, {"DefWindowProcA"}, 0},
        ProcCase{"Destroy",
                 WM_DESTROY,
                 0,
                 1,
                 0,
                 {"Primary::Release", "DirectDraw::Release", "PostQuitMessage", "DefWindowProcA"},
                 1}),
    [](const ::testing::TestParamInfo<ProcCase>& info) { return std::string(info.param.what); });

struct Scheduled {
  std::uint64_t atMs;
  UINT message;
  WPARAM wParam;
};

struct ActivityCase {
  const char* what;
  std::vector<Scheduled> script;           // Esc follows at 170 ms
  std::vector<std::uint64_t> pageTimesMs;  // when pages were flipped to the front
};

class ActivityTest : public ShellTest, public ::testing::WithParamInterface<ActivityCase> {};

// Checks both when pages appear and which frames they show, since right times alone would not
// reveal an effect that went on stepping while inactive.
TEST_P(ActivityTest, FramesComeOnlyWhileActive) {
  const ActivityCase& row = GetParam();
  for (const Scheduled& each : row.script) {
    scripted::ScheduleMessage(Ms(each.atMs), each.message, each.wParam);
  }
  // Between the ticks at 160 and 180 ms, so 160 is the last that can show a page.
  scripted::ScheduleMessage(Ms(170), WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(RunProgram(), 0);

  std::vector<std::uint64_t> times;
  for (const auto& page : scripted::PresentedPages()) {
    // Microseconds to milliseconds: 120000 becomes 120.
    times.push_back(page.atUs / 1000);
  }
  EXPECT_THAT(times, ElementsAreArray(row.pageTimesMs));
  // Frames stepped only when shown: the pages are frames 1, 2, 3, ... with no gap.
  ExpectPagesShowFrames(FramesUpTo(static_cast<int>(row.pageTimesMs.size())));
  // Only Esc closed the window.
  EXPECT_EQ(scripted::CountCalls("PostMessageA"), 1);
  EXPECT_EQ(scripted::CallsNamed("PostMessageA").front().atUs, Ms(170));
}

// In AwayAndBack the ticks at 60 and 80 fall while the program is inactive, so the page at 100
// must show frame 3, not frame 5. In ActiveFrom105 the five ticks up to 100 pass unused and frame
// 1 appears at 120. NeverActive expects no page at all.
INSTANTIATE_TEST_SUITE_P(
    Runs, ActivityTest,
    ::testing::Values(ActivityCase{"NeverActive", {}, {}},
                      ActivityCase{"ActiveFrom105", {{105, WM_ACTIVATEAPP, TRUE}}, {120, 140, 160}},
                      ActivityCase{"AwayAndBack",
                                   {{0, WM_ACTIVATEAPP, TRUE},
                                    {50, WM_ACTIVATEAPP, FALSE},
                                    {90, WM_ACTIVATEAPP, TRUE}},
                                   {20, 40, 100, 120, 140, 160}},
                      ActivityCase{"OtherKeys",
                                   {{0, WM_ACTIVATEAPP, TRUE},
                                    {30, WM_KEYDOWN, VK_SPACE},
                                    {50, WM_KEYDOWN, VK_RETURN},
                                    {70, WM_KEYDOWN, 'Q'}},
                                   {20, 40, 60, 80, 100, 120, 140, 160}}),
    [](const ::testing::TestParamInfo<ActivityCase>& info) {
      return std::string(info.param.what);
    });

// The parameter is the page's pitch, the bytes from one row's start to the next.
class WholeRunTest : public ShellTest, public ::testing::WithParamInterface<LONG> {};

TEST_P(WholeRunTest, PresentsEachFrameOfTheEffectUntilEsc) {
  scripted::SetPagePitch(GetParam());
  ScriptRun(10, 1010);  // ticks at 20, 40, ..., 1000
  EXPECT_EQ(RunProgram(), 0);

  // Active from 10 ms and closed at 1010, the run meets 1000 / 20 = 50 ticks, each giving one
  // frame.
  ExpectPagesShowFrames(FramesUpTo(50));
  EXPECT_EQ(scripted::PresentedPages().front().atUs, Ms(20));
  EXPECT_EQ(scripted::PresentedPages().back().atUs, Ms(1000));
  // Read after WinMain has returned, so these cover the whole shutdown as well as the frames.
  EXPECT_EQ(scripted::LiveObjects(), 0);
  EXPECT_EQ(scripted::ReleasedObjectUses(), 0);
  EXPECT_EQ(scripted::LiveWindows(), 0);
  EXPECT_EQ(standin::LiveLocalBlocks(), 0);
}

// 640 is exactly one row; 704 leaves 64 spare bytes after each. Code that stepped through the page
// by its width instead of its pitch would pass the first and fail the second.
INSTANTIATE_TEST_SUITE_P(Pitches, WholeRunTest, ::testing::Values(640, 704),
                         [](const ::testing::TestParamInfo<LONG>& info) {
                           return "Pitch" + std::to_string(info.param);
                         });

}  // namespace
