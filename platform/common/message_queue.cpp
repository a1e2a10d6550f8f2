// The thread's message queue and its timers. Posted messages come first, then the quit
// message, then timer ticks, as on the platform. A tick is made only when it is taken, so at
// most one per timer ever waits, and a late tick skips the periods it missed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <windows.h>
#include "common/backend.h"
#include "common/call_hook.h"
#include "common/desktop_input.h"
#include "common/layer_for_backends.h"
#include "common/layer_internal.h"

namespace {

// Posting fails once this many messages wait. The desktop's input is taken from the backend
// only while more than kKeptForProgram places are free, so a burst of it waits in the backend's
// own queue and the program's own posts (the close request Esc makes) always find room.
constexpr std::size_t kQueueCapacity = 256;
constexpr std::size_t kKeptForProgram = 16;
// The platform's shortest timer period.
constexpr std::uint64_t kShortestPeriodUs = 10'000;

struct Timer {
  HWND window;
  UINT_PTR id;
  TIMERPROC callback;
  std::uint64_t periodUs;
  std::uint64_t dueUs;  // start + k * period: the schedule never drifts
};

// A ring of posted messages, allocated with the process.
std::array<MSG, kQueueCapacity> posted;
std::size_t firstPosted = 0;
std::size_t postedCount = 0;

bool quitPosted = false;
int quitCode = 0;

std::vector<Timer> timers;

DWORD MessageTime() {
  return static_cast<DWORD>(standin::NowUs() / 1000);
}

// Drops the waiting messages `drop` says yes to, keeping the order of the rest.
template <typename Drop>
void DropPostedIf(Drop drop) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < postedCount; ++i) {
    const MSG& message = posted[(firstPosted + i) % kQueueCapacity];
    if (!drop(message)) {
      posted[(firstPosted + kept) % kQueueCapacity] = message;
      ++kept;
    }
  }
  postedCount = kept;
}

bool TakePosted(MSG& message) {
  if (postedCount == 0) {
    return false;
  }
  message = posted[firstPosted];
  firstPosted = (firstPosted + 1) % kQueueCapacity;
  --postedCount;
  return true;
}

// The timer whose tick fell due first, if any has by `nowUs`.
Timer* DueTimer(std::uint64_t nowUs) {
  Timer* due = nullptr;
  for (Timer& timer : timers) {
    if (timer.dueUs <= nowUs && (due == nullptr || timer.dueUs < due->dueUs)) {
      due = &timer;
    }
  }
  return due;
}

std::uint64_t NextDueUs() {
  std::uint64_t next = UINT64_MAX;
  for (const Timer& timer : timers) {
    next = std::min(next, timer.dueUs);
  }
  return next;
}

}  // namespace

namespace standin {

void KillTimersOf(HWND window) {
  std::erase_if(timers, [window](const Timer& timer) { return timer.window == window; });
}

void DropMessagesFor(HWND window) {
  DropPostedIf([window](const MSG& message) { return message.hwnd == window; });
}

void DropWaiting(HWND window, UINT message) {
  DropPostedIf([window, message](const MSG& waiting) {
    return waiting.hwnd == window && waiting.message == message;
  });
}

bool InputWanted() {
  return postedCount + kKeptForProgram < kQueueCapacity;
}

void ResetMessageQueue() {
  firstPosted = 0;
  postedCount = 0;
  quitPosted = false;
  quitCode = 0;
  timers.clear();
}

}  // namespace standin

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  using standin::Arg;
  if (auto answer = standin::HookCall("PostMessageA",
                                      {Arg(window), Arg(message), Arg(wParam), Arg(lParam)})) {
    return static_cast<BOOL>(*answer);
  }
  if (standin::FindWindow(window) == nullptr) {
    return FALSE;
  }
  if (postedCount == kQueueCapacity) {
    return FALSE;
  }
  posted[(firstPosted + postedCount) % kQueueCapacity] =
      MSG{window, message, wParam, lParam, MessageTime(), POINT{0, 0}};
  ++postedCount;
  return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
  if (standin::HookCall("PostQuitMessage", {standin::Arg(exitCode)})) {
    return;
  }
  // Like the platform, a flag rather than a queued message: it cannot be lost to a full queue.
  quitPosted = true;
  quitCode = exitCode;
}

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
  using standin::Arg;
  if (auto answer = standin::HookCall(
          "GetMessageA", {Arg(message), Arg(window), Arg(filterMin), Arg(filterMax)})) {
    return static_cast<BOOL>(*answer);
  }
  // Only the form the shell uses is served: every window of the thread, every message.
  for (;;) {
    if (TakePosted(*message)) {
      return TRUE;
    }
    if (quitPosted) {
      quitPosted = false;
      *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, MessageTime(), POINT{}};
      return FALSE;
    }
    const std::uint64_t nowUs = standin::NowUs();
    if (Timer* timer = DueTimer(nowUs)) {
      // The next tick stays on the schedule; periods missed while the program was busy are
      // skipped, not made up in a burst.
      const std::uint64_t missed = (nowUs - timer->dueUs) / timer->periodUs;
      timer->dueUs += (missed + 1) * timer->periodUs;
      *message = MSG{timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->callback),
                     MessageTime(), POINT{}};
      return TRUE;
    }
    standin::WaitUntil(NextDueUs());
  }
}

BOOL WINAPI TranslateMessage(const MSG* message) {
  if (auto answer = standin::HookCall("TranslateMessage", {standin::Arg(message)})) {
    return static_cast<BOOL>(*answer);
  }
  // No character messages are made: the program reads only WM_KEYDOWN.
  return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
  if (auto answer = standin::HookCall("DispatchMessageA", {standin::Arg(message)})) {
    return static_cast<LRESULT>(*answer);
  }
  standin::WindowRecord* record = message ? standin::FindWindow(message->hwnd) : nullptr;
  if (record == nullptr) {
    return 0;
  }
  if (message->message == WM_ACTIVATEAPP) {
    record->active = message->wParam != 0;
  }
  if (message->message == WM_TIMER && message->lParam != 0) {
    const auto callback = reinterpret_cast<TIMERPROC>(message->lParam);
    callback(message->hwnd, WM_TIMER, message->wParam, message->time);
    return 0;
  }
  // The procedure may destroy the window, and with it the record.
  const WNDPROC procedure = record->procedure;
  return procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback) {
  using standin::Arg;
  if (auto answer =
          standin::HookCall("SetTimer", {Arg(window), Arg(id), Arg(elapseMs), Arg(callback)})) {
    return static_cast<UINT_PTR>(*answer);
  }
  // Timers of the thread itself (no window) are not supported.
  if (standin::FindWindow(window) == nullptr) {
    return 0;
  }
  // Setting a running timer again restarts it with the new period.
  std::erase_if(timers, [window, id](const Timer& timer) {
    return timer.window == window && timer.id == id;
  });
  const std::uint64_t periodUs = std::max<std::uint64_t>(kShortestPeriodUs, elapseMs * 1000ull);
  timers.push_back({window, id, callback, periodUs, standin::NowUs() + periodUs});
  return id != 0 ? id : 1;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
  if (auto answer = standin::HookCall("KillTimer", {standin::Arg(window), standin::Arg(id)})) {
    return static_cast<BOOL>(*answer);
  }
  const auto removed = std::erase_if(timers, [window, id](const Timer& timer) {
    return timer.window == window && timer.id == id;
  });
  return removed != 0 ? TRUE : FALSE;
}
