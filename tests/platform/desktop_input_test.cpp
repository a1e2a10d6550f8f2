// The seam's input calls, driven as a backend drives them (through the scripted double's
// desktop): the messages the program's window receives for each, the pages lost with the
// focus, and input held back while the queue has no room for it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <ddraw.h>
#include <windows.h>
#include "common/desktop_input.h"
#include "flipping_chain.h"
#include "scripted/scripted_backend.h"

namespace {

using Kind = scripted::DesktopEvent::Kind;

// A message of the test's own, posted behind what a test waits for.
constexpr UINT kMarker = 0x0401;

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Received&) const = default;
};

void PrintTo(const Received& received, std::ostream* out) {
  *out << std::hex << "{0x" << received.message << ", 0x" << received.wParam << ", 0x"
       << received.lParam << "}";
}

std::vector<Received> received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CREATE && message != kMarker) {
    received.push_back({message, wParam, lParam});
  }
  // The window stays when asked to close, so that what comes after is seen too.
  return message == WM_CLOSE ? 0 : DefWindowProcA(window, message, wParam, lParam);
}

class DesktopInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    received.clear();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = "Test";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    window_ = CreateWindowExA(0, "Test", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                              nullptr);
    // The screen opens with the display mode: from then on the desktop's input reaches the
    // window it was opened for.
    ASSERT_EQ(display_.Open(window_), DD_OK);
  }

  // The desktop does `events` now; returns what the window received for them, sent or posted,
  // in the order it received them.
  std::vector<Received> Deliver(const std::vector<scripted::DesktopEvent>& events) {
    for (const scripted::DesktopEvent& event : events) {
      scripted::ScheduleDesktopEvent(scripted::NowUs(), event);
    }
    scripted::AdvanceClock(0);
    return TakeMessages();
  }

  // Dispatches every message waiting, up to a marker posted behind them.
  std::vector<Received> TakeMessages() {
    PostMessageA(window_, kMarker, 0, 0);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
      DispatchMessageA(&message);
      if (message.message == kMarker) {
        break;
      }
    }
    std::vector<Received> taken;
    taken.swap(received);
    return taken;
  }

  HWND window_ = nullptr;
  ProgramDisplay display_;
};

struct InputCase {
  const char* what;
  std::vector<scripted::DesktopEvent> events;
  std::vector<Received> messages;
};

void PrintTo(const InputCase& row, std::ostream* out) {
  *out << row.what;
}

class InputCallTest : public DesktopInputTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputCallTest, EachCallReachesTheProgramAsItsMessage) {
  EXPECT_EQ(Deliver(GetParam().events), GetParam().messages);
}

// lParam of a key message: repeat count 1, the scan code from bit 16, bit 30 for a key that was
// down, bit 31 for one released.
constexpr LPARAM kScan1 = 0x01 << 16;
constexpr LPARAM kWasDown = LPARAM{1} << 30;
constexpr LPARAM kReleased = LPARAM{1} << 31;

INSTANTIATE_TEST_SUITE_P(
    Calls, InputCallTest,
    ::testing::Values(
        InputCase{"KeyDownAndUp",
                  {{Kind::kKeyDown, VK_ESCAPE, 0x01}, {Kind::kKeyUp, VK_ESCAPE, 0x01}},
                  {{WM_KEYDOWN, VK_ESCAPE, 1 | kScan1},
                   {WM_KEYUP, VK_ESCAPE, 1 | kScan1 | kWasDown | kReleased}}},
        InputCase{"KeyRepeatedWithoutScanCode",
                  {{Kind::kKeyDown, VK_SPACE, 0, true}},
                  {{WM_KEYDOWN, VK_SPACE, 1 | kWasDown}}},
        InputCase{"KeyWithoutACode", {{Kind::kKeyDown}, {Kind::kKeyUp}}, {}},
        InputCase{"DeactivatedNeverActive", {{Kind::kDeactivated}}, {}},
        // The activation still waiting gives way to the newer one.
        InputCase{"ActivatedThenDeactivated",
                  {{Kind::kActivated}, {Kind::kDeactivated}},
                  {{WM_ACTIVATEAPP, 0, 0}}},
        // ... which goes after the input that came before it.
        InputCase{"ActivatedKeyDeactivated",
                  {{Kind::kActivated}, {Kind::kKeyDown, VK_SPACE}, {Kind::kDeactivated}},
                  {{WM_KEYDOWN, VK_SPACE, 1}, {WM_ACTIVATEAPP, 0, 0}}},
        InputCase{"Closed", {{Kind::kClosed}}, {{WM_CLOSE, 0, 0}}}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.what); });

TEST_F(DesktopInputTest, ThePointerMovingAsksTheWindowAtOnceWhichPointerShows) {
  scripted::ScheduleDesktopEvent(scripted::NowUs(), {Kind::kPointerMoved});
  scripted::AdvanceClock(0);
  // Sent, not posted: wParam the window under the pointer, lParam the client area's hit-test
  // code and WM_MOUSEMOVE.
  EXPECT_EQ(received,
            (std::vector<Received>{{WM_SETCURSOR, reinterpret_cast<WPARAM>(window_), 0x02000001}}));
}

TEST_F(DesktopInputTest, OnlyAChangeOfActivationIsTold) {
  const std::vector<Received> active{{WM_ACTIVATEAPP, 1, 0}};
  const std::vector<Received> inactive{{WM_ACTIVATEAPP, 0, 0}};
  EXPECT_EQ(Deliver({{Kind::kActivated}}), active);
  EXPECT_TRUE(Deliver({{Kind::kActivated}}).empty());
  EXPECT_EQ(Deliver({{Kind::kDeactivated}}), inactive);
  EXPECT_TRUE(Deliver({{Kind::kDeactivated}}).empty());
  EXPECT_EQ(Deliver({{Kind::kActivated}}), active);
}

TEST_F(DesktopInputTest, DeactivationLosesThePagesUntilTheScreenIsActivatedAgain) {
  Deliver({{Kind::kActivated}});
  EXPECT_TRUE(standin::ProgramActive());
  ASSERT_EQ(display_.LockBack(), DD_OK);
  EXPECT_EQ(Deliver({{Kind::kDeactivated}}), (std::vector<Received>{{WM_ACTIVATEAPP, 0, 0}}));
  EXPECT_FALSE(standin::ProgramActive());
  EXPECT_EQ(display_.LockBack(), DDERR_SURFACELOST);
  EXPECT_EQ(display_.primary->Restore(), DDERR_WRONGMODE);
  Deliver({{Kind::kActivated}});
  EXPECT_EQ(display_.LockBack(), DDERR_SURFACELOST) << "lost until restored";
  EXPECT_EQ(display_.primary->Restore(), DD_OK);
  EXPECT_EQ(display_.LockBack(), DD_OK);
}

TEST_F(DesktopInputTest, PagesLostInFrontComeBackAtOnceWithNoMessage) {
  Deliver({{Kind::kActivated}});
  scripted::ScheduleSurfaceLoss(scripted::NowUs());
  EXPECT_TRUE(Deliver({}).empty());
  EXPECT_TRUE(standin::ProgramActive());
  EXPECT_EQ(display_.LockBack(), DDERR_SURFACELOST);
  EXPECT_EQ(display_.primary->Restore(), DD_OK);
  EXPECT_EQ(display_.LockBack(), DD_OK);
}

TEST_F(DesktopInputTest, InputWaitsWhileTheQueueHasNoRoomAndTheProgramsOwnPostsStillFit) {
  constexpr UINT kProgramsOwn = 0x0402;
  int waiting = 0;
  while (standin::InputWanted()) {
    ASSERT_TRUE(PostMessageA(window_, kProgramsOwn, waiting++, 0));
  }
  scripted::ScheduleDesktopEvent(scripted::NowUs(), {Kind::kKeyDown, VK_SPACE});
  scripted::AdvanceClock(0);
  // The program may still post (the close request Esc makes, above all).
  ASSERT_TRUE(PostMessageA(window_, kProgramsOwn, waiting, 0));
  const std::vector<Received> taken = TakeMessages();
  ASSERT_EQ(taken.size(), static_cast<std::size_t>(waiting) + 1) << "the key did not wait";
  EXPECT_EQ(taken.back().wParam, static_cast<WPARAM>(waiting));
  // With the queue taken, the key comes.
  EXPECT_EQ(Deliver({}), (std::vector<Received>{{WM_KEYDOWN, VK_SPACE, 1}}));
}

TEST_F(DesktopInputTest, NothingReachesTheProgramOnceTheScreenHasClosed) {
  display_.Release();
  EXPECT_TRUE(
      Deliver(
          {{Kind::kActivated}, {Kind::kKeyDown, VK_ESCAPE}, {Kind::kClosed}, {Kind::kPointerMoved}})
          .empty());
  EXPECT_FALSE(standin::ProgramActive());
}

}  // namespace
