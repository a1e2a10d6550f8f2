// The scripted double: a backend for tests like any other, with a virtual screen that keeps
// every page flipped to the front and a virtual clock that jumps to the next deadline or
// scripted message, plus a call hook that records every call with its arguments and the
// virtual time and answers any call from a script. The DirectDraw and window calls are the
// shared layer's, as in the real program. Link standin_scripted instead of another backend and
// call Reset() before each test. For a long run, KeepRecords(false) stops the record and the
// kept pages, and OnFlip shows each page as it is flipped instead.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <ddraw.h>

#include "common/layer_for_backends.h"

namespace scripted {

// Microseconds in a millisecond, for writing virtual times.
constexpr std::uint64_t Ms(std::uint64_t milliseconds) {
  return milliseconds * 1000;
}

// The call count that stands for "and every call after".
inline constexpr int kEveryCall = INT_MAX;

// The exit code of the quit message posted when the program waits past the time limit.
inline constexpr int kOutOfScriptExitCode = 97;

// What the bytes between a row's end and the pitch hold on every page, so a write there shows.
inline constexpr std::uint8_t kPagePaddingByte = standin::kPagePaddingByte;

// One call as made: window calls by their platform names ("SetTimer"), DirectDraw calls by
// their object and method ("DirectDraw::CreateSurface", "Primary::Flip", "BackBuffer::Lock",
// "Palette::Release"; "DirectDrawCreate" itself).
struct RecordedCall {
  std::string name;
  std::vector<std::intptr_t> args;  // integers by value, handles and pointers by address
  std::vector<std::string> texts;   // texts among the arguments, in order
  std::uint64_t atUs;               // virtual time of the call
};

// A page as it was flipped to the front: 640 x 480 indices read at the page's pitch, and the
// colours the screen showed it in (those of the palette attached to the primary).
struct PresentedPage {
  std::vector<std::uint8_t> pixels;
  std::array<PALETTEENTRY, 256> palette;
  bool hasPalette;
  bool paddingIntact;  // nothing was written in the bytes between a row's end and the pitch
  std::uint64_t atUs;
};

// A window of another program on the virtual desktop (window 0: none), as FindWindowA finds it.
struct OtherProgram {
  std::uint64_t window = 0;
  std::string className;
  std::string title;
};

struct ShownMessageBox {
  HWND owner;
  std::string text;
  std::string caption;
};

// Forgets everything: calls, script, clock (back to 0), objects, pages, boxes, the shared layer,
// the flip hook. Settings go back to their defaults: pitch 640, time limit 60 s, records kept.
// The desktop is 1920 x 1080.
void Reset();

// Whether calls are recorded (Calls, CallsNamed) and flipped pages kept
// (PresentedPages). Off, for runs too long to keep them, the double allocates nothing per call
// or per frame once each call name has been met; answers, counts and message boxes go on.
void KeepRecords(bool keep);

// Called with each page as it is flipped to the front (640 x 480 indices at `pitch`), records
// kept or not; the page is the double's and is only read. An empty hook is none.
void OnFlip(std::function<void(const std::uint8_t* page, LONG pitch)> hook);

// Script: calls `name` number `first` to `last` (counted from 1 since Reset) answer `value`,
// as standin::CallHook says: a window call answered so does nothing else; a DirectDraw call
// answered with a failure does nothing and gives back null objects, answered DD_OK it does its
// work; Release is never answered. A later rule wins over an earlier one.
void Answer(const std::string& name, std::intptr_t value, int first = 1, int last = kEveryCall);
// Script: as Answer(name, value, first, last) and again every `period` calls after, that is
// calls number first + k * period to last + k * period for every k >= 0.
void AnswerEvery(int period, const std::string& name, std::intptr_t value, int first, int last);

// What the virtual desktop does, told to the shared layer through the seam's input calls
// (common/desktop_input.h) as a real desktop's backend tells them.
struct DesktopEvent {
  enum class Kind {
    kKeyDown,       // KeyWentDown(virtualKey, scanCode, repeat)
    kKeyUp,         // KeyWentUp(virtualKey, scanCode)
    kActivated,     // ScreenActivated()
    kDeactivated,   // ScreenDeactivated()
    kClosed,        // ScreenClosed()
    kPointerMoved,  // PointerOverScreen()
  };
  Kind kind;
  WPARAM virtualKey = 0;
  unsigned scanCode = 0;
  bool repeat = false;
};

// Posts `message` as it stands to the program's window (the one created last and still alive)
// once the virtual clock reaches `atUs`, as the desktop would post it (PostFromDesktop: a
// WM_ACTIVATEAPP still waiting gives way to it); only while the queue takes input. Input from
// the desktop in its own terms (keys, activation, pages lost) goes through ScheduleDesktopEvent.
void ScheduleMessage(std::uint64_t atUs, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Tells `event` to the shared layer once the virtual clock reaches `atUs`: as from a desktop,
// only while the shared layer wants input (InputWanted), the rest waiting its turn.
void ScheduleDesktopEvent(std::uint64_t atUs, const DesktopEvent& event);
// Loses the screen's pages at `atUs` while it stays in front (ScreenPagesLost): Lock and Flip
// report the surfaces lost until the primary is restored.
void ScheduleSurfaceLoss(std::uint64_t atUs);
// Moves the virtual clock on, as if the program had been busy, delivering what falls due.
void AdvanceClock(std::uint64_t us);
// Waiting past this virtual time posts a quit message with kOutOfScriptExitCode, so a run whose
// script ran out ends instead of waiting for ever.
void SetTimeLimit(std::uint64_t atUs);
// The virtual clock, in microseconds since Reset.
std::uint64_t NowUs();

// Bytes from one row of a page to the next, for surfaces made after this (at least 640).
void SetPagePitch(LONG pitch);

// Every call since Reset made while records were kept, in the order made.
const std::vector<RecordedCall>& Calls();
// The calls named `name`, in order.
std::vector<RecordedCall> CallsNamed(const std::string& name);
// The calls named `name` since Reset, recorded or not.
int CountCalls(const std::string& name);

// Every page flipped to the front since Reset while records were kept, in order.
const std::vector<PresentedPage>& PresentedPages();
// The description given to the last DirectDraw::CreateSurface, as it was given.
const DDSURFACEDESC& LastSurfaceDescription();
// Every message box shown since Reset, in order.
const std::vector<ShownMessageBox>& MessageBoxes();
// Whether the virtual screen is open, and the pointer shown over it.
bool ScreenOpen();
bool PointerShown();

// Another program runs on the virtual desktop with that window (until Reset), or none.
void RunOtherProgram(const OtherProgram& program);
// How many times that window was brought to the front (SetForegroundWindow).
int OtherProgramBroughtToFront();

// The shared layer's counts, under the names the tests have always used.
inline int LiveObjects() {
  return standin::LiveDirectDrawObjects();
}
inline int ReleasedObjectUses() {
  return standin::ReleasedObjectUses();
}
inline int LostSurfaceLocks() {
  return standin::LostSurfaceLocks();
}
inline int LiveWindows() {
  return standin::LiveWindows();
}

}  // namespace scripted
