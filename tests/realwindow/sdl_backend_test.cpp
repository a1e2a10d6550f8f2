// The SDL backend's own part, without a display: on SDL's dummy video driver, synthetic
// desktop events become the right messages and page states, and the pointer over the screen is
// the one the program's window sets.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <ddraw.h>
#include <windows.h>

#include "../platform/flipping_chain.h"
#include "common/layer_for_backends.h"
#include "sdl/screen.h"

namespace {

// The timer that ends each drain of the queue.
constexpr UINT_PTR kDrainTimer = 99;

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

struct Seen {
  UINT message;
  WPARAM wParam;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << "{0x" << std::hex << seen.message << ", " << std::dec << seen.wParam << "}";
}

SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  event.window.windowID = SDL_GetWindowID(standin::sdl::ScreenWindow());
  return event;
}

SDL_Event KeyEvent(SDL_Keycode key, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  return event;
}

SDL_Event QuitEvent() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  return event;
}

class SdlBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Named by the user, the driver that draws nowhere is taken.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }

  void SetUp() override {
    standin::ResetSharedLayer();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = "Quillmere";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    window_ = CreateWindowExA(WS_EX_TOPMOST, "Quillmere", "Quillmere", WS_POPUP, 0, 0, 640, 480,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(display_.Open(window_), DD_OK);
    ASSERT_NE(standin::sdl::ScreenWindow(), nullptr);
    // The screen opens in front: the program is told it is active.
    EXPECT_EQ(Drain(), (std::vector<Seen>{{WM_ACTIVATEAPP, 1}}));
  }

  void TearDown() override {
    display_.Release();
    DestroyWindow(window_);
    EXPECT_EQ(standin::sdl::ScreenWindow(), nullptr);
  }

  // Sends `events` as the desktop would and returns the messages they made, in order.
  std::vector<Seen> Drain(const std::vector<SDL_Event>& events = {}) {
    for (SDL_Event event : events) {
      SDL_PushEvent(&event);
    }
    // A short timer ends the drain once the events are all taken.
    SetTimer(window_, kDrainTimer, 10, nullptr);
    std::vector<Seen> seen;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
      if (message.message == WM_TIMER && message.wParam == kDrainTimer) {
        break;
      }
      seen.push_back({message.message, message.wParam});
    }
    KillTimer(window_, kDrainTimer);
    return seen;
  }

  HWND window_ = nullptr;
  ProgramDisplay display_;
};

struct EventsToMessages {
  const char* what;
  std::vector<SDL_Event> (*events)();
  std::vector<Seen> messages;
};

void PrintTo(const EventsToMessages& row, std::ostream* out) {
  *out << row.what;
}

class SdlEventTest : public SdlBackendTest,
                     public ::testing::WithParamInterface<EventsToMessages> {};

TEST_P(SdlEventTest, EventsBecomeTheProgramsMessages) {
  EXPECT_EQ(Drain(GetParam().events()), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Events, SdlEventTest,
    ::testing::Values(
        EventsToMessages{"FocusLostThenGained",
                         [] {
                           return std::vector{WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                                              WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)};
                         },
                         // The deactivation still waiting gives way to the newer activation.
                         {{WM_ACTIVATEAPP, 1}}},
        EventsToMessages{"MinimisedThenBack",
                         [] {
                           return std::vector{WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
                                              WindowEvent(SDL_WINDOWEVENT_RESTORED),
                                              WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)};
                         },
                         {{WM_ACTIVATEAPP, 1}}},
        // Only a change of activation is told, once.
        EventsToMessages{"FocusGainedWhileActive",
                         [] { return std::vector{WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}; },
                         {}},
        EventsToMessages{
            "EscDownAndUp",
            [] {
              return std::vector{KeyEvent(SDLK_ESCAPE, true), KeyEvent(SDLK_ESCAPE, false)};
            },
            {{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}}},
        EventsToMessages{"Space",
                         [] { return std::vector{KeyEvent(SDLK_SPACE, true)}; },
                         {{WM_KEYDOWN, VK_SPACE}}},
        EventsToMessages{"CloseRequest", [] { return std::vector{QuitEvent()}; }, {{WM_CLOSE, 0}}}),
    [](const ::testing::TestParamInfo<EventsToMessages>& info) {
      return std::string(info.param.what);
    });

TEST_F(SdlBackendTest, FocusLossLosesThePagesUntilTheyAreRestoredWithTheFocusBack) {
  ASSERT_EQ(display_.LockBack(), DD_OK);
  Drain({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_EQ(display_.LockBack(), DDERR_SURFACELOST);
  EXPECT_EQ(display_.primary->Flip(nullptr, 0), DDERR_SURFACELOST);
  // Away from the screen the pages cannot be had back: the desktop's mode is showing.
  EXPECT_EQ(display_.primary->Restore(), DDERR_WRONGMODE);
  EXPECT_EQ(display_.LockBack(), DDERR_SURFACELOST);

  Drain({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
  // Back in front, they stay lost until restored.
  EXPECT_EQ(display_.LockBack(), DDERR_SURFACELOST);
  EXPECT_EQ(display_.primary->Restore(), DD_OK);
  EXPECT_EQ(display_.LockBack(), DD_OK);
  EXPECT_EQ(display_.primary->Flip(nullptr, 0), DD_OK);
}

TEST_F(SdlBackendTest, MinimisedPagesComeBackOnlyOnceTheWindowIsBackInFront) {
  Drain({WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
  EXPECT_EQ(display_.LockBack(), DDERR_SURFACELOST);
  EXPECT_EQ(display_.primary->Restore(), DDERR_WRONGMODE);
  Drain({WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_EQ(display_.primary->Restore(), DD_OK);
  EXPECT_EQ(display_.LockBack(), DD_OK);
}

// Answers WM_SETCURSOR as the program does: no pointer, message handled.
LRESULT CALLBACK HidingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR) {
    SetCursor(nullptr);
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

SDL_Event PointerMoved() {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = SDL_GetWindowID(standin::sdl::ScreenWindow());
  event.motion.x = 100;
  event.motion.y = 100;
  return event;
}

// The pointer over the screen is the one the window sets when asked (WM_SETCURSOR, as the
// screen opens and whenever the pointer moves), or its class's arrow when it sets none.
TEST(SdlPointerTest, TheWindowSaysWhichPointerShowsOverTheScreen) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  for (const bool hides : {true, false}) {
    standin::ResetSharedLayer();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = hides ? HidingProc : PlainProc;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "Quillmere";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "Quillmere", "Quillmere", WS_POPUP, 0, 0, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
    LPDIRECTDRAW directDraw = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
    ASSERT_EQ(directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(directDraw->SetDisplayMode(640, 480, 8), DD_OK);
    EXPECT_EQ(standin::sdl::PointerShownNow(), !hides) << "as the screen opens";

    // Shown again behind the program's back, the pointer goes as soon as it moves.
    standin::sdl::ShowPointer(true);
    SDL_Event moved = PointerMoved();
    SDL_PushEvent(&moved);
    SetTimer(window, kDrainTimer, 10, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) && message.message != WM_TIMER) {
    }
    EXPECT_EQ(standin::sdl::PointerShownNow(), !hides) << "once the pointer moved";
    directDraw->Release();
    DestroyWindow(window);
  }
}

TEST_F(SdlBackendTest, TheScreenTakesTheProgramsWindowTitle) {
  EXPECT_STREQ(SDL_GetWindowTitle(standin::sdl::ScreenWindow()), "Quillmere");
}

}  // namespace
