// The scripted double: the seam's functions over a virtual screen and a virtual clock, and the
// call hook that records each call and answers it from the script.
#include "scripted/scripted_backend.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "common/backend.h"
#include "common/call_hook.h"
#include "common/desktop_input.h"

namespace scripted {
namespace {

constexpr LONG kDefaultPitch = 640;
constexpr standin::DesktopExtent kDesktop{1920, 1080};
// Virtual time: WaitUntil ends the run when a wait would reach it with no event due first.
constexpr std::uint64_t kDefaultTimeLimitUs = Ms(60'000);

// Calls are numbered from 1 separately for each name, and `first` and `last` are both included.
struct Rule {
  std::string name;
  std::intptr_t value;
  int first;
  int last;
  int period;  // 0: first to last once
};

// `what` decides which of the other fields are read; the Schedule functions leave the rest zero or
// empty.
struct ScheduledEvent {
  enum class What { kMessage, kDesktop, kPagesLost };
  std::uint64_t atUs;
  What what;
  UINT message;  // kMessage: for the program's window
  WPARAM wParam;
  LPARAM lParam;
  DesktopEvent desktop;  // kDesktop
};

// The double's whole state is in this one struct, so Reset can restore every default by assigning
// a fresh one.
struct Double {
  // Settings.
  std::uint64_t timeLimitUs = kDefaultTimeLimitUs;
  LONG pitch = kDefaultPitch;
  bool keepRecords = true;
  // Called for each page shown that is not null, even when keepRecords is off.
  std::function<void(const std::uint8_t* page, LONG pitch)> flipHook;

  // The virtual clock and what is due on it.
  std::uint64_t clockUs = 0;
  // Kept sorted by atUs, which lets DeliverDue and WaitUntil look at the front alone.
  std::vector<ScheduledEvent> events;

  // The virtual screen.
  bool screenOpen = false;
  bool pointerShown = true;  // until the program sets none
  bool hasColours = false;
  std::array<PALETTEENTRY, 256> colours{};

  // The record and the script.
  std::vector<RecordedCall> calls;
  std::vector<Rule> rules;
  std::map<std::string, int, std::less<>> counts;  // by view: a name allocates once
  std::vector<PresentedPage> pages;
  std::vector<ShownMessageBox> boxes;
  DDSURFACEDESC lastSurfaceDescription{};

  // Another program's window on the virtual desktop, and how often it was brought to the front.
  OtherProgram otherProgram;
  int otherProgramBroughtToFront = 0;
  bool quiet = false;  // the double's own deliveries are neither recorded nor answered
};

// Built on first use, so a hooked call made during static initialisation still finds it ready.
Double& The() {
  static Double state;
  return state;
}

// Whether call number `number` falls in the rule's range or one of its repeats.
bool Covers(const Rule& rule, int number) {
  if (number < rule.first) {
    return false;
  }
  if (rule.period == 0) {
    return number <= rule.last;
  }
  // With first 2, last 3 and period 5 this covers calls 2, 3, 7, 8, 12 and so on: call 8 gives 6 %
  // 5 = 1, within 3 - 2, while call 9 gives 2 and is left out.
  return (number - rule.first) % rule.period <= rule.last - rule.first;
}

// Counts the call whether or not a rule covers it. No value means the call goes on to its ordinary
// implementation.
std::optional<std::intptr_t> AnswerFor(std::string_view name) {
  Double& d = The();
  auto counted = d.counts.find(name);
  if (counted == d.counts.end()) {
    counted = d.counts.emplace(std::string(name), 0).first;
  }
  const int number = ++counted->second;
  // Newest rule first, so a later rule overrides an earlier one where both cover the call.
  for (auto rule = d.rules.rbegin(); rule != d.rules.rend(); ++rule) {
    if (rule->name == name && Covers(*rule, number)) {
      return rule->value;
    }
  }
  return std::nullopt;
}

std::optional<std::intptr_t> OnCall(const standin::Call& call) {
  Double& d = The();
  // Leaving before AnswerFor also keeps the double's own calls out of the counts, so they do not
  // shift the call numbers that rules go by.
  if (d.quiet) {
    return std::nullopt;
  }
  if (call.name == "DirectDraw::CreateSurface" && call.args.size() == 6 && call.args[5] != 0) {
    // Copied now, because the argument is only the address of the caller's structure, which may
    // change or go after the call.
    d.lastSurfaceDescription = *reinterpret_cast<const DDSURFACEDESC*>(call.args[5]);
  }
  // Turning records off saves only the list; calls are still counted and answered.
  if (d.keepRecords) {
    d.calls.push_back({call.name, call.args, call.texts, d.clockUs});
  }
  return AnswerFor(call.name);
}

// Delivered by the double itself, so neither recorded nor answered.
template <typename Delivery>
void Quietly(Delivery delivery) {
  The().quiet = true;
  delivery();
  The().quiet = false;
}

// Tells the shared layer of `event` through its input call.
void TellDesktop(const DesktopEvent& event) {
  switch (event.kind) {
    case DesktopEvent::Kind::kKeyDown:
      standin::KeyWentDown(event.virtualKey, event.scanCode, event.repeat);
      break;
    case DesktopEvent::Kind::kKeyUp:
      standin::KeyWentUp(event.virtualKey, event.scanCode);
      break;
    case DesktopEvent::Kind::kActivated:
      standin::ScreenActivated();
      break;
    case DesktopEvent::Kind::kDeactivated:
      standin::ScreenDeactivated();
      break;
    case DesktopEvent::Kind::kClosed:
      standin::ScreenClosed();
      break;
    case DesktopEvent::Kind::kPointerMoved:
      standin::PointerOverScreen();
      break;
  }
}

void DeliverDue() {
  Double& d = The();
  // As from a desktop: messages only while the queue takes input; the rest wait their turn.
  while (!d.events.empty() && d.events.front().atUs <= d.clockUs &&
         (d.events.front().what == ScheduledEvent::What::kPagesLost || standin::InputWanted())) {
    // Copied and removed before delivery, so the list is already consistent if the delivery
    // schedules another event. Only the front is tested, so a message waiting for the queue also
    // holds back later events, page losses included.
    const ScheduledEvent event = d.events.front();
    d.events.erase(d.events.begin());
    switch (event.what) {
      case ScheduledEvent::What::kPagesLost:
        standin::ScreenPagesLost();
        break;
      case ScheduledEvent::What::kDesktop:
        Quietly([&] { TellDesktop(event.desktop); });
        break;
      case ScheduledEvent::What::kMessage:
        // The window is chosen at delivery, not when the message was scheduled. With no window the
        // message is dropped.
        if (const HWND window = standin::NewestWindow()) {
          Quietly(
              [&] { standin::PostFromDesktop(window, event.message, event.wParam, event.lParam); });
        }
        break;
    }
  }
}

// After every event at the same time, so events keep the order they were scheduled in.
void Schedule(const ScheduledEvent& event) {
  auto& events = The().events;
  const auto place =
      std::upper_bound(events.begin(), events.end(), event.atUs,
                       [](std::uint64_t at, const ScheduledEvent& each) { return at < each.atUs; });
  events.insert(place, event);
}

void KeepPage(const std::uint8_t* pixels, int pitch) {
  Double& d = The();
  PresentedPage shown{};
  shown.pixels.resize(static_cast<std::size_t>(standin::kModeWidth) * standin::kModeHeight);
  shown.paddingIntact = true;
  for (int y = 0; y < standin::kModeHeight; ++y) {
    // Rows lie `pitch` bytes apart, but only the first kModeWidth bytes of each are picture, and
    // the kept page has them packed without gaps.
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
    std::copy_n(row, standin::kModeWidth, shown.pixels.begin() + y * standin::kModeWidth);
    // With a pitch 16 above kModeWidth, the 16 bytes after each row must still hold
    // kPagePaddingByte; a write past the row's end clears the flag for the page. A pitch equal to
    // the width has nothing to check.
    shown.paddingIntact = shown.paddingIntact &&
                          std::all_of(row + standin::kModeWidth, row + pitch,
                                      [](std::uint8_t byte) { return byte == kPagePaddingByte; });
  }
  // The colours are copied with the page, so a later SetColours does not alter pages already kept.
  shown.hasPalette = d.hasColours;
  if (d.hasColours) {
    shown.palette = d.colours;
  }
  shown.atUs = d.clockUs;
  d.pages.push_back(std::move(shown));
}

// Linking the double installs its hook, Reset or not.
const bool kHookInstalled = [] {
  standin::InstallCallHook(OnCall);
  return true;
}();

}  // namespace

void Reset() {
  // The shared layer is cleared first, so whatever it reports to the double meanwhile lands in the
  // old state, which the next line discards.
  standin::ResetSharedLayer();
  The() = Double{};
  standin::InstallCallHook(OnCall);
}

void KeepRecords(bool keep) {
  The().keepRecords = keep;
}

// An empty function removes the hook.
void OnFlip(std::function<void(const std::uint8_t* page, LONG pitch)> hook) {
  The().flipHook = std::move(hook);
}

void Answer(const std::string& name, std::intptr_t value, int first, int last) {
  The().rules.push_back({name, value, first, last, 0});
}

void AnswerEvery(int period, const std::string& name, std::intptr_t value, int first, int last) {
  // A period below 1 is raised to 1, since 0 in a Rule means no repeat.
  The().rules.push_back({name, value, first, last, std::max(period, 1)});
}

// `atUs` is a time on the virtual clock, not a delay. An event set in the past is delivered at the
// next AdvanceClock or WaitUntil that finds it due.
void ScheduleMessage(std::uint64_t atUs, UINT message, WPARAM wParam, LPARAM lParam) {
  Schedule({atUs, ScheduledEvent::What::kMessage, message, wParam, lParam, {}});
}

void ScheduleDesktopEvent(std::uint64_t atUs, const DesktopEvent& event) {
  Schedule({atUs, ScheduledEvent::What::kDesktop, 0, 0, 0, event});
}

void ScheduleSurfaceLoss(std::uint64_t atUs) {
  Schedule({atUs, ScheduledEvent::What::kPagesLost, 0, 0, 0, {}});
}

// Takes a step, not a time, and moves the clock all the way before delivering: after a step from 0
// to 100, events set for 20 and 60 are both delivered with the clock at 100. The time limit is not
// checked here.
void AdvanceClock(std::uint64_t us) {
  The().clockUs += us;
  DeliverDue();
}

void SetTimeLimit(std::uint64_t atUs) {
  The().timeLimitUs = atUs;
}

std::uint64_t NowUs() {
  return The().clockUs;
}

void SetPagePitch(LONG pitch) {
  // A row must hold at least kModeWidth pixels, so smaller pitches are raised to that.
  The().pitch = std::max<LONG>(pitch, standin::kModeWidth);
}

// A reference to the live list: it grows as the program runs, and Reset empties it. CallsNamed
// gives a separate copy.
const std::vector<RecordedCall>& Calls() {
  return The().calls;
}

std::vector<RecordedCall> CallsNamed(const std::string& name) {
  std::vector<RecordedCall> named;
  for (const RecordedCall& call : The().calls) {
    if (call.name == name) {
      named.push_back(call);
    }
  }
  return named;
}

// Read from the counts, so it is right even while records are off, when CallsNamed finds nothing
// new.
int CountCalls(const std::string& name) {
  const auto& counts = The().counts;
  const auto counted = counts.find(name);
  return counted == counts.end() ? 0 : counted->second;
}

const std::vector<PresentedPage>& PresentedPages() {
  return The().pages;
}

const DDSURFACEDESC& LastSurfaceDescription() {
  return The().lastSurfaceDescription;
}

const std::vector<ShownMessageBox>& MessageBoxes() {
  return The().boxes;
}

bool ScreenOpen() {
  return The().screenOpen;
}

bool PointerShown() {
  return The().pointerShown;
}

void RunOtherProgram(const OtherProgram& program) {
  The().otherProgram = program;
}

int OtherProgramBroughtToFront() {
  return The().otherProgramBroughtToFront;
}

}  // namespace scripted

// The seam, over the virtual screen and clock.
namespace standin {

DesktopExtent DesktopSize() {
  return scripted::kDesktop;
}

int PagePitch() {
  return scripted::The().pitch;
}

bool OpenScreen(HWND) {
  scripted::The().screenOpen = true;
  return true;
}

void CloseScreen() {
  scripted::The().screenOpen = false;
}

// Null takes the colours away, and pages kept after that have no palette. Otherwise `entries` must
// hold 256 colours.
void SetColours(const PALETTEENTRY* entries) {
  scripted::Double& d = scripted::The();
  d.hasColours = entries != nullptr;
  if (entries != nullptr) {
    std::copy_n(entries, d.colours.size(), d.colours.begin());
  }
}

void ShowPage(const std::uint8_t* pixels, int pitch) {
  scripted::Double& d = scripted::The();
  if (pixels == nullptr) {
    return;  // black: nothing to keep
  }
  // The page is kept before the hook runs, so a hook that reads PresentedPages finds it last in
  // the list.
  if (d.keepRecords) {
    scripted::KeepPage(pixels, pitch);
  }
  if (d.flipHook) {
    d.flipHook(pixels, pitch);
  }
}

void BeforeWinMain() {}

std::uint64_t NowUs() {
  return scripted::The().clockUs;
}

// Never really waits: it moves the clock and returns, possibly before the deadline. With the clock
// at 100, an event at 150 and a deadline of 200, it stops at 150 and delivers, so a caller that
// needs the full wait has to call again.
void WaitUntil(std::uint64_t deadlineUs) {
  scripted::Double& d = scripted::The();
  if (!d.events.empty() && d.events.front().atUs <= deadlineUs) {
    // An event held back earlier can lie in the past; the max keeps the clock from running
    // backwards.
    d.clockUs = std::max(d.clockUs, d.events.front().atUs);
    scripted::DeliverDue();
    return;
  }
  // Nothing is due by the deadline and the limit is reached, so a quit message is posted to end a
  // program that would otherwise wait on forever. Its exit code tells this end from the program's
  // own.
  if (deadlineUs >= d.timeLimitUs) {
    d.clockUs = std::max(d.clockUs, d.timeLimitUs);
    scripted::Quietly([] { PostQuitMessage(scripted::kOutOfScriptExitCode); });
    return;
  }
  d.clockUs = std::max(d.clockUs, deadlineUs);
}

void ShowPointer(bool shown) {
  scripted::The().pointerShown = shown;
}

// Noted and returned from at once; nobody has to close the box.
void ShowMessageBox(HWND owner, const char* text, const char* caption) {
  scripted::The().boxes.push_back({owner, text, caption});
}

std::uint64_t FindOtherProgramWindow(const char* className, const char* title) {
  const scripted::OtherProgram& other = scripted::The().otherProgram;
  // Window number 0 stands for no other program, so it never matches.
  const bool matches = other.window != 0 && other.className == className &&
                       (title == nullptr || other.title == title);
  return matches ? other.window : 0;
}

bool BringOtherProgramWindowToFront(std::uint64_t window) {
  scripted::Double& d = scripted::The();
  // 0 is refused on its own account, as it would equal the stored number when no other program is
  // set.
  if (window != d.otherProgram.window || window == 0) {
    return false;
  }
  ++d.otherProgramBroughtToFront;
  return true;
}

}  // namespace standin
