// The whole program for a long run on the scripted double with its records off: focus lost and
// regained, pages lost and restored, locks found busy; every shown frame checked as it is
// flipped, and no allocation once running. Frames: QUILLMERE_SOAK_FRAMES, 100,000 when unset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "allocation_counter.h"
#include "effect/effect_state.h"
#include "scripted/scripted_backend.h"
#include "shell/app_window.h"
#include "shell/display.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kTickUs = scripted::Ms(20);  // the program's frame timer
constexpr LONG kPitch = 704;  // wider than a row, so a write past a row's end shows
constexpr long kCountAllocationsFrom = 1'000;

// The events, by timer tick: focus goes for 100 ticks in every 1,009, the pages are lost once
// in every 797 ticks, and one lock in every 97 finds the page busy twice. The periods are
// prime, so the events fall at every phase of the light image's path in turn, and a run of a
// few thousand frames meets each of them several times.
constexpr std::uint64_t kFocusPeriod = 1'009;
constexpr std::uint64_t kFocusLostAt = 500;
constexpr std::uint64_t kFocusBackAt = 600;
constexpr std::uint64_t kLossPeriod = 797;
constexpr std::uint64_t kLossAt = 300;
constexpr int kBusyPeriod = 97;
constexpr int kBusyAnswers = 2;
// The program is made active half a tick in, before its first frame is due.
constexpr std::uint64_t kActivatedUs = kTickUs / 2;

// What the checks on the flipped pages found.
struct Findings {
  long framesShown = 0;
  long framesWhileInactive = 0;
  long outOfLimits = 0;         // frames with the light image past -200..441, -150..331
  long lightFieldEdges = 0;     // frames with LightField column 0 or rows 0 and 1 not 0
  long pathMismatches = 0;      // frames whose light image is not where its path puts it
  long pagesNotTheFrame = 0;    // flipped pages that differ from the FrameBuffer
  long paddingSpoilt = 0;       // flipped pages written past a row's 640 bytes
  long otherPitches = 0;        // flipped pages at a pitch other than the one asked for
  long steadyAllocations = -1;  // C++ allocations from kCountAllocationsFrom until Esc
  long countedFrames = 0;       // frames shown while allocations were counted
};

// A run: its plan, where the light image should be, and what was found.
struct Soak {
  long frames = 0;     // Esc is pressed once this many frames have been shown
  EffectState path{};  // moved once for each frame shown
  Findings found;
};

// Static: an EffectState is too large for the stack.
Soak soak;

long PlannedFrames() {
  const char* frames = std::getenv("QUILLMERE_SOAK_FRAMES");
  return frames != nullptr && *frames != '\0' ? std::atol(frames) : 100'000;
}

// Whether, by the script, the program has been told it is active at virtual time `us`. Events
// fall on ticks and are delivered before the tick's frame.
bool ActiveAt(std::uint64_t us) {
  const std::uint64_t phase = us / kTickUs % kFocusPeriod;
  return us >= kActivatedUs && (phase < kFocusLostAt || phase >= kFocusBackAt);
}

// Ticks up to `lastTick` that fall on `at` in every `period`.
long TicksOnPhase(std::uint64_t lastTick, std::uint64_t period, std::uint64_t at) {
  return lastTick < at ? 0 : static_cast<long>((lastTick - at) / period + 1);
}

// Lock calls among the first `locks` answered busy by the script.
long BusyAnswers(long locks) {
  long busy = 0;
  for (long number = kBusyPeriod; number <= locks; ++number) {
    busy += (number - kBusyPeriod) % kBusyPeriod < kBusyAnswers;
  }
  return busy;
}

bool LightFieldEdgesClear() {
  const std::uint8_t* field = theEffect.LightField.data();
  if (std::any_of(field, field + 2 * kScreenWidth, [](std::uint8_t v) { return v != 0; })) {
    return false;
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    if (field[y * kScreenWidth] != 0) {
      return false;
    }
  }
  return true;
}

// The checks on a page as it is flipped to the front; presses Esc after the planned frames.
void CheckFlippedPage(const std::uint8_t* page, LONG pitch) {
  Findings& found = soak.found;
  ++found.framesShown;
  found.framesWhileInactive += !ActiveAt(scripted::NowUs());
  MoveLightSprite(soak.path);
  found.pathMismatches +=
      theEffect.spriteX != soak.path.spriteX || theEffect.spriteY != soak.path.spriteY;
  found.outOfLimits += theEffect.spriteX < -200 || theEffect.spriteX > 441 ||
                       theEffect.spriteY < -150 || theEffect.spriteY > 331;
  found.lightFieldEdges += !LightFieldEdgesClear();
  found.otherPitches += pitch != kPitch;
  bool same = true;
  bool padding = true;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* row = page + static_cast<std::size_t>(y) * pitch;
    same = same &&
           std::memcmp(row, theEffect.FrameBuffer.data() + y * kScreenWidth, kScreenWidth) == 0;
    padding = padding && std::all_of(row + kScreenWidth, row + pitch, [](std::uint8_t v) {
                return v == scripted::kPagePaddingByte;
              });
  }
  found.pagesNotTheFrame += !same;
  found.paddingSpoilt += !padding;
  if (found.framesShown == kCountAllocationsFrom) {
    allocation_counter::Start();
  }
  if (found.framesShown == soak.frames) {
    allocation_counter::Stop();
    found.steadyAllocations = allocation_counter::Counted();
    found.countedFrames = found.framesShown - kCountAllocationsFrom;
    scripted::ScheduleMessage(scripted::NowUs(), WM_KEYDOWN, VK_ESCAPE);
  }
}

// Every event of the run up to `lastTick`, scheduled before it starts, in time order.
void ScheduleEvents(std::uint64_t lastTick) {
  scripted::ScheduleMessage(kActivatedUs, WM_ACTIVATEAPP, TRUE);
  for (std::uint64_t tick = 1; tick <= lastTick; ++tick) {
    if (tick % kFocusPeriod == kFocusLostAt) {
      scripted::ScheduleMessage(tick * kTickUs, WM_ACTIVATEAPP, FALSE);
    } else if (tick % kFocusPeriod == kFocusBackAt) {
      scripted::ScheduleMessage(tick * kTickUs, WM_ACTIVATEAPP, TRUE);
    }
    if (tick % kLossPeriod == kLossAt) {
      scripted::ScheduleSurfaceLoss(tick * kTickUs);
    }
  }
}

TEST(ProgramSoak, RunsSteadilyThroughFocusAndPageLosses) {
  const long frames = PlannedFrames();
  ASSERT_GE(frames, 3'000) << "too short to meet every event";
  scripted::Reset();
  scripted::KeepRecords(false);
  scripted::SetPagePitch(kPitch);
  // Twice the ticks the run needs; past them the double ends the run with its own exit code.
  const std::uint64_t lastTick = 2 * (static_cast<std::uint64_t>(frames) + kFocusPeriod);
  scripted::SetTimeLimit(lastTick * kTickUs);
  ScheduleEvents(lastTick);
  scripted::AnswerEvery(kBusyPeriod, "BackBuffer::Lock", DDERR_WASSTILLDRAWING, kBusyPeriod,
                        kBusyPeriod + kBusyAnswers - 1);
  soak.frames = frames;
  soak.path = EffectState{};
  soak.path.stepX = soak.path.stepY = 1;
  soak.found = Findings{};
  scripted::OnFlip(CheckFlippedPage);
  theDisplay = DisplayDevice{};
  appActive = 0;

  const fs::path previous = fs::current_path();
  fs::current_path(QUILLMERE_IMAGE_DIR);
  char commandLine[] = "";
  const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  fs::current_path(previous);

  const Findings& found = soak.found;
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(found.framesShown, frames);
  // Every event came, more than once, and each page loss was met and repaired.
  const std::uint64_t endTick = scripted::NowUs() / kTickUs;
  const long focusLosses = TicksOnPhase(endTick, kFocusPeriod, kFocusLostAt);
  const long pageLosses = TicksOnPhase(endTick, kLossPeriod, kLossAt);
  EXPECT_GT(focusLosses, 1);
  EXPECT_GT(pageLosses, 1);
  EXPECT_GT(BusyAnswers(scripted::CountCalls("BackBuffer::Lock")), 1);
  EXPECT_GE(scripted::CountCalls("Primary::Restore"), pageLosses);
  EXPECT_GE(scripted::LostSurfaceLocks(), pageLosses);

  EXPECT_EQ(found.framesWhileInactive, 0);
  EXPECT_EQ(found.outOfLimits, 0);
  EXPECT_EQ(found.lightFieldEdges, 0);
  EXPECT_EQ(found.pathMismatches, 0);
  EXPECT_EQ(found.pagesNotTheFrame, 0);
  EXPECT_EQ(found.paddingSpoilt, 0);
  EXPECT_EQ(found.otherPitches, 0);
  EXPECT_TRUE(scripted::MessageBoxes().empty());
  EXPECT_EQ(found.countedFrames, frames - kCountAllocationsFrom);
  EXPECT_EQ(found.steadyAllocations, 0);
  // Nothing was kept, nothing left alive, nothing used after it was given back.
  EXPECT_TRUE(scripted::Calls().empty());
  EXPECT_TRUE(scripted::PresentedPages().empty());
  EXPECT_EQ(scripted::LiveObjects(), 0);
  EXPECT_EQ(scripted::LiveWindows(), 0);
  EXPECT_EQ(scripted::ReleasedObjectUses(), 0);
}

}  // namespace
