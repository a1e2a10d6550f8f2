// The shared window layer: windows, default handling, the queue, the quit message and timers,
// on the scripted backend's virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include <windows.h>
#include "common/layer_for_backends.h"
#include "scripted/scripted_backend.h"

namespace {

using scripted::Ms;
using ::testing::ElementsAre;

// Drives the window calls against a clock that moves only when a wait or a test moves it, so tick
// times can be compared exactly. The fixture registers one class whose procedure logs what a
// window receives into a shared list and then passes it to the default handling. Tests make a
// window, post messages or set timers, pump the queue, and compare the log, the message taken or
// the clock with what they expect. The log and the backend's state outlive a single test, so both
// are reset before the next one starts.
struct Seen {
  UINT message;
  WPARAM wParam;
};
// Global because a window procedure is a plain function that cannot reach the fixture's members;
// SetUp empties it.
std::vector<Seen> seen;

// Logs before the default handling runs, so a message which that handling sends in turn, such as
// WM_DESTROY during WM_CLOSE, is listed after its cause.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  seen.push_back({message, wParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<UINT> SeenMessages() {
  std::vector<UINT> messages;
  for (const Seen& each : seen) {
    messages.push_back(each.message);
  }
  return messages;
}

class WindowLayerTest : public ::testing::Test {
 protected:
  // The reset has to come first: a class name registers only once, so without it the registration
  // would return 0 the second time SetUp runs.
  void SetUp() override {
    scripted::Reset();
    seen.clear();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = "Test";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
  }

  HWND MakeWindow() {
    return CreateWindowExA(0, "Test", "Test", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
  }

  // Takes the next message and dispatches it; false on the quit message.
  bool Pump(MSG& message) {
    // The message is filled in even when this returns 0, so a caller can still read the quit code
    // from it.
    if (!GetMessageA(&message, nullptr, 0, 0)) {
      return false;
    }
    DispatchMessageA(&message);
    return true;
  }

  // The virtual times (ms) of the next `count` timer ticks taken.
  std::vector<std::uint64_t> TickTimes(int count) {
    std::vector<std::uint64_t> times;
    MSG message;
    // The count is tested before pumping, so no message beyond the last wanted tick is taken. If
    // the quit message comes first, the list is shorter than `count`. Messages other than WM_TIMER
    // are dispatched but leave no time.
    while (static_cast<int>(times.size()) < count && Pump(message)) {
      if (message.message == WM_TIMER) {
        times.push_back(scripted::NowUs() / 1000);
      }
    }
    return times;
  }
};

TEST_F(WindowLayerTest, CreatingSendsCreateAndDestroyingSendsDestroyOnce) {
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  // Nothing has been pumped yet: WM_CREATE is sent to the procedure while the window is being
  // created, not queued.
  EXPECT_THAT(SeenMessages(), ElementsAre(WM_CREATE));
  EXPECT_EQ(scripted::LiveWindows(), 1);

  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_THAT(SeenMessages(), ElementsAre(WM_CREATE, WM_DESTROY));
  EXPECT_EQ(scripted::LiveWindows(), 0);
  EXPECT_FALSE(PostMessageA(window, WM_NULL, 0, 0));
}

TEST_F(WindowLayerTest, TheActiveProgramsWindowIsDeactivatedBeforeItIsDestroyed) {
  struct Case {
    std::vector<WPARAM> activations;  // WM_ACTIVATEAPP messages dispatched before DestroyWindow
    std::vector<UINT> atDestroy;
  };
  // The last activation decides: with none, or with TRUE then FALSE, only WM_DESTROY is sent; with
  // TRUE alone, a deactivation goes before it.
  for (const Case& each : {Case{{}, {WM_DESTROY}}, Case{{TRUE}, {WM_ACTIVATEAPP, WM_DESTROY}},
                           Case{{TRUE, FALSE}, {WM_DESTROY}}}) {
    // Starts each case afresh, with the class registered again and no window left from the case
    // before.
    SetUp();
    HWND window = MakeWindow();
    MSG message;
    for (WPARAM active : each.activations) {
      PostMessageA(window, WM_ACTIVATEAPP, active, 0);
      ASSERT_TRUE(Pump(message));
    }
    // Drops WM_CREATE and the activations just dispatched, leaving only what DestroyWindow itself
    // sends.
    seen.clear();
    DestroyWindow(window);
    EXPECT_EQ(SeenMessages(), each.atDestroy) << each.activations.size() << " activations";
    if (each.atDestroy.size() == 2) {
      EXPECT_EQ(seen.front().wParam, static_cast<WPARAM>(FALSE));
    }
  }
}

TEST_F(WindowLayerTest, UnknownClassMakesNoWindowAndAClassRegistersOnce) {
  EXPECT_EQ(CreateWindowExA(0, "Nobody", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  WNDCLASSA again{};
  again.lpfnWndProc = RecordingProc;
  again.lpszClassName = "Test";
  EXPECT_EQ(RegisterClassA(&again), 0);
}

TEST_F(WindowLayerTest, DefaultHandlingOfCloseDestroysTheWindow) {
  HWND window = MakeWindow();
  PostMessageA(window, WM_CLOSE, 0, 0);
  PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);  // dropped with the window
  MSG message;
  // One pump yields both WM_CLOSE and WM_DESTROY, because the default handling destroys the window
  // before the dispatch returns.
  ASSERT_TRUE(Pump(message));
  EXPECT_THAT(SeenMessages(), ElementsAre(WM_CREATE, WM_CLOSE, WM_DESTROY));
  EXPECT_EQ(scripted::LiveWindows(), 0);
}

TEST_F(WindowLayerTest, PostedMessagesComeInOrderThenTheQuitMessageWithItsCode) {
  HWND window = MakeWindow();
  // Asked for before the keys are posted, yet handed out after them: the quit message waits until
  // the queue is empty.
  PostQuitMessage(7);
  PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
  MSG message;
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.wParam, VK_ESCAPE);
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.wParam, VK_SPACE);
  EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 7u);
}

TEST_F(WindowLayerTest, TicksFollowTheScheduleAndCarryTheTimerId) {
  HWND window = MakeWindow();
  ASSERT_NE(SetTimer(window, 1, 20, nullptr), 0u);
  EXPECT_THAT(TickTimes(3), ElementsAre(20, 40, 60));
  EXPECT_EQ(seen.back().message, WM_TIMER);
  EXPECT_EQ(seen.back().wParam, 1u);
}

TEST_F(WindowLayerTest, ABusyFrameDoesNotPushTheScheduleBack) {
  HWND window = MakeWindow();
  SetTimer(window, 1, 20, nullptr);
  ASSERT_THAT(TickTimes(1), ElementsAre(20));
  // The clock now stands at 27; the next tick is still due at 40, not at 47.
  scripted::AdvanceClock(Ms(7));  // the frame took 7 ms
  EXPECT_THAT(TickTimes(2), ElementsAre(40, 60));
}

TEST_F(WindowLayerTest, MissedTicksCoalesceIntoOneAndTheScheduleSkipsAhead) {
  HWND window = MakeWindow();
  SetTimer(window, 1, 20, nullptr);
  ASSERT_THAT(TickTimes(1), ElementsAre(20));
  scripted::AdvanceClock(Ms(95));  // busy until 115: ticks at 40..100 were missed
  // One tick at once for all that were missed, then back on the schedule at 120.
  EXPECT_THAT(TickTimes(2), ElementsAre(115, 120));
}

TEST_F(WindowLayerTest, TwoTimersInterleaveByDueTime) {
  HWND window = MakeWindow();
  SetTimer(window, 1, 20, nullptr);
  SetTimer(window, 2, 30, nullptr);
  MSG message;
  std::vector<WPARAM> ids;
  // Only timers are at work here, so each wParam is a timer's id.
  while (ids.size() < 5 && Pump(message)) {
    ids.push_back(message.wParam);
  }
  EXPECT_THAT(ids, ElementsAre(1, 2, 1, 1, 2));  // 20, 30, 40, 60 (1 before 2), 60
}

TEST_F(WindowLayerTest, DestroyingAWindowEndsItsTimers) {
  HWND window = MakeWindow();
  SetTimer(window, 1, 20, nullptr);
  ASSERT_THAT(TickTimes(1), ElementsAre(20));
  DestroyWindow(window);
  seen.clear();
  // With no timer left the loop would wait for ever; the double's time limit ends it.
  scripted::SetTimeLimit(Ms(1000));
  MSG message;
  // A timer that outlived its window would tick at 40, well before the limit, and make this return
  // nonzero.
  EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.wParam, static_cast<WPARAM>(scripted::kOutOfScriptExitCode));
  EXPECT_TRUE(seen.empty());
}

TEST_F(WindowLayerTest, KillTimerStopsOnlyThatTimer) {
  HWND window = MakeWindow();
  SetTimer(window, 1, 20, nullptr);
  SetTimer(window, 2, 50, nullptr);
  EXPECT_TRUE(KillTimer(window, 1));
  EXPECT_FALSE(KillTimer(window, 1));
  MSG message;
  // Timer 1 would have come first, at 20, had it survived; the clock at 50 shows that nothing came
  // earlier.
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.wParam, 2u);
  EXPECT_EQ(scripted::NowUs(), Ms(50));
}

TEST_F(WindowLayerTest, ScheduledMessagesArriveAtTheirTimeBetweenTicks) {
  HWND window = MakeWindow();
  SetTimer(window, 1, 20, nullptr);
  // Due between the ticks at 20 and 40, so the third message taken leaves the clock at 40.
  scripted::ScheduleMessage(Ms(30), WM_KEYDOWN, VK_ESCAPE);
  MSG message;
  std::vector<UINT> messages;
  while (messages.size() < 3 && Pump(message)) {
    messages.push_back(message.message);
  }
  EXPECT_THAT(messages, ElementsAre(WM_TIMER, WM_KEYDOWN, WM_TIMER));
  EXPECT_EQ(scripted::NowUs(), Ms(40));
}

TEST_F(WindowLayerTest, ScriptedAnswersReplaceTheCall) {
  // Made before the answers are set, since creating a window fails from then on; it is the one
  // live window counted below.
  HWND window = MakeWindow();
  scripted::Answer("CreateWindowExA", 0);
  scripted::Answer("SetTimer", 0);
  scripted::Answer("LocalAlloc", 0);
  EXPECT_EQ(MakeWindow(), nullptr);
  EXPECT_EQ(SetTimer(window, 1, 20, nullptr), 0u);
  EXPECT_EQ(LocalAlloc(LPTR, 16), nullptr);
  EXPECT_EQ(scripted::LiveWindows(), 1);
  EXPECT_EQ(standin::LiveLocalBlocks(), 0);
  // Answered calls are recorded with their arguments all the same.
  const auto timers = scripted::CallsNamed("SetTimer");
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_THAT(timers[0].args, ElementsAre(reinterpret_cast<std::intptr_t>(window), 1, 20, 0));
}

TEST_F(WindowLayerTest, AnswersCoverTheirRangeOfCallsOnly) {
  // Answers 5 from the second call to the third, counting from 1; the first and fourth get the
  // backend's own width of 1920.
  scripted::Answer("GetSystemMetrics", 5, 2, 3);
  std::vector<int> widths;
  for (int i = 0; i < 4; ++i) {
    widths.push_back(GetSystemMetrics(SM_CXSCREEN));
  }
  EXPECT_THAT(widths, ElementsAre(1920, 5, 5, 1920));
}

TEST_F(WindowLayerTest, ZeroFilledBlocksAreCountedUntilGivenBack) {
  auto* block = static_cast<unsigned char*>(LocalAlloc(LPTR, 1024));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(standin::LiveLocalBlocks(), 1);
  EXPECT_EQ(std::count(block, block + 1024, 0), 1024);
  // LocalFree returns null on success and the block itself on failure.
  EXPECT_EQ(LocalFree(block), nullptr);
  EXPECT_EQ(standin::LiveLocalBlocks(), 0);
}

TEST_F(WindowLayerTest, SetCursorReturnsThePointerBefore) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(SetCursor(arrow), nullptr);
  // Setting null takes the pointer away, and the arrow set just before is what comes back.
  EXPECT_EQ(SetCursor(nullptr), arrow);
  EXPECT_EQ(standin::CurrentCursor(), nullptr);
}

TEST_F(WindowLayerTest, FindWindowTakesTheProgramsOwnWindowThenAnotherProgramsByClassAndTitle) {
  // Shares its class name with the program's own window, so only the title tells them apart, and a
  // search with no title must settle on the program's own.
  scripted::RunOtherProgram({77, "Test", "Other"});
  const HWND own = MakeWindow();
  EXPECT_EQ(FindWindowA("Test", "Test"), own);
  EXPECT_EQ(FindWindowA("Test", nullptr), own);
  const HWND other = FindWindowA("Test", "Other");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, own);
  EXPECT_EQ(FindWindowA("Test", "Other"), other);  // one handle for one window
  EXPECT_EQ(FindWindowA("Test", "Nobody's"), nullptr);
  EXPECT_EQ(FindWindowA("Unknown", nullptr), nullptr);
  // The class here is a small number carried in a pointer, not the address of a text, so it must
  // not be read as a string.
  EXPECT_EQ(FindWindowA(MAKEINTRESOURCEA(0xC000), nullptr), nullptr);

  // Only the other program's window is the desktop's to bring to the front.
  EXPECT_EQ(SetForegroundWindow(other), TRUE);
  EXPECT_EQ(scripted::OtherProgramBroughtToFront(), 1);
  // Succeeds for the program's own window too, but the count of the other program's stays at 1.
  EXPECT_EQ(SetForegroundWindow(own), TRUE);
  EXPECT_EQ(scripted::OtherProgramBroughtToFront(), 1);
  DestroyWindow(own);
  EXPECT_EQ(FindWindowA("Test", "Test"), nullptr);
  // A handle whose window is gone is refused.
  EXPECT_EQ(SetForegroundWindow(own), FALSE);
}

}  // namespace
