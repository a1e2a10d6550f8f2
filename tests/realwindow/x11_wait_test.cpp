// The SDL backend's wait on a real X server (run under Xvfb by run_x11_wait_test.sh): a key
// pressed while the program sleeps towards a deadline far off wakes it at once, as a message.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <ddraw.h>
#include <windows.h>

#include "common/backend.h"
#include "common/layer_for_backends.h"
#include "sdl/screen.h"

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Takes every message waiting, up to one posted behind them; true if one was WM_KEYDOWN.
bool TakeMessages(HWND window) {
  constexpr UINT kLast = 0x0401;  // a message of the test's own
  PostMessageA(window, kLast, 0, 0);
  bool keyDown = false;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) && message.message != kLast) {
    keyDown = keyDown || message.message == WM_KEYDOWN;
  }
  return keyDown;
}

TEST(X11WaitTest, AKeyWakesAWaitForADeadlineFarOff) {
  standin::ResetSharedLayer();
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = PlainProc;
  windowClass.lpszClassName = "Quillmere";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "Quillmere", "Quillmere", WS_POPUP, 0, 0, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  LPDIRECTDRAW directDraw = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
  ASSERT_EQ(directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(directDraw->SetDisplayMode(640, 480, 8), DD_OK);
  ASSERT_NE(standin::sdl::ScreenWindow(), nullptr);

  // What the window opening brought is taken first, until the desktop has been quiet a while.
  for (int quiet = 0; quiet < 5;) {
    standin::WaitUntil(standin::NowUs() + 100'000);
    quiet = TakeMessages(window) ? 0 : quiet + 1;
  }

  using Clock = std::chrono::steady_clock;
  constexpr auto kFarOff = std::chrono::seconds(30);
  std::thread presser([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(std::system("xdotool key x"), 0);
  });
  const auto start = Clock::now();
  bool keyDown = false;
  // Other events may end a wait first; the key must end one long before the deadline.
  while (!keyDown && Clock::now() - start < kFarOff) {
    standin::WaitUntil(standin::NowUs() +
                       std::chrono::duration_cast<std::chrono::microseconds>(kFarOff).count());
    keyDown = TakeMessages(window);
  }
  const auto waited = Clock::now() - start;
  presser.join();
  EXPECT_TRUE(keyDown);
  // Far less than the deadline: the key, not the clock, ended the wait (however busy the
  // machine).
  EXPECT_LT(waited, kFarOff / 3);

  directDraw->Release();
  DestroyWindow(window);
}

}  // namespace
