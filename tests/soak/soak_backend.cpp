/*
 * Runs the program against a virtual clock and two static pages. Start resets the shared state;
 * after that WaitUntil moves the clock and posts the focus and Esc messages due, and marks the
 * pages lost, while the surfaces' Lock and Flip answer the drawing calls. Flip checks the back
 * page against the program's own frame before swapping it to the front. The findings gather in one
 * report, which Report hands out.
 */
#include "soak_backend.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "allocation_counter.h"
#include "common/backend.h"
#include "common/window_layer.h"
#include "effect/effect_state.h"
#include "standin/ddraw.h"

namespace soak {
namespace {

constexpr std::uint64_t kTickUs = 20'000;
constexpr LONG kPitch = 704;  // wider than a row, so a write past a row's end shows
constexpr std::uint8_t kPaddingByte = 0x5A;
constexpr std::size_t kPageBytes = static_cast<std::size_t>(kPitch) * kScreenHeight;

// The events, by timer tick: focus goes for 100 ticks in every 1,009, the pages are lost once
// in every 797 ticks, and one lock in every 97 finds the page busy twice. The periods are
// prime, so the events fall at every phase of the light image's path in turn, and a run of a
// few thousand frames meets each of them several times.
constexpr std::uint64_t kFocusPeriod = 1'009;
constexpr std::uint64_t kFocusLostAt = 500;
constexpr std::uint64_t kFocusBackAt = 600;
constexpr std::uint64_t kLossPeriod = 797;
constexpr std::uint64_t kLossAt = 300;
constexpr long kBusyPeriod = 97;
constexpr int kBusyAnswers = 2;

constexpr int kStuckExitCode = 98;  // the program waited with no timer running

SoakPlan plan{};
SoakReport report{};
std::uint64_t clockUs = 0;
HWND programWindow = nullptr;
bool activated = false;
bool active = false;
bool escaped = false;
bool pagesLost = false;
long locks = 0;
int busyLeft = 0;
long countingFrom = -1;  // the shown frame at which counting began; -1 before
// Where the light image should be: moved once for each frame shown.
EffectState path{};

std::array<std::uint8_t, kPageBytes> frontPage;
std::array<std::uint8_t, kPageBytes> backPage;
// Flip swaps these two pointers, so no page bytes are copied.
std::uint8_t* front = frontPage.data();
std::uint8_t* back = backPage.data();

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

// The checks on a frame as it is flipped to the front.
void CheckShownFrame() {
  ++report.framesShown;
  report.framesWhileInactive += !active;
  // The expected path takes one step for each shown frame, so a flip without a step of the effect,
  // or a step without a flip, puts the two apart.
  MoveLightSprite(path);
  report.pathMismatches += theEffect.spriteX != path.spriteX || theEffect.spriteY != path.spriteY;
  report.outOfLimits += theEffect.spriteX < -200 || theEffect.spriteX > 441 ||
                        theEffect.spriteY < -150 || theEffect.spriteY > 331;
  report.lightFieldEdges += !LightFieldEdgesClear();
  bool same = true;
  bool padding = true;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* row = back + static_cast<std::size_t>(y) * kPitch;
    same = same &&
           std::memcmp(row, theEffect.FrameBuffer.data() + y * kScreenWidth, kScreenWidth) == 0;
    // With 640-byte rows at a pitch of 704, bytes 640 to 703 of each row must still hold the fill
    // from Start.
    padding = padding && std::all_of(row + kScreenWidth, row + kPitch,
                                     [](std::uint8_t v) { return v == kPaddingByte; });
  }
  report.pagesNotTheFrame += !same;
  report.paddingSpoilt += !padding;
  // Counting begins after this frame's checks, so the frame itself is left out. framesShown is at
  // least 1 here, so a plan value of 0 never starts it.
  if (report.framesShown == plan.countAllocationsFrom) {
    allocation_counter::Start();
    countingFrom = report.framesShown;
  }
}

class SoakPalette final : public IDirectDrawPalette {
 public:
  ULONG Release() override {
    alive = false;
    return 0;
  }
  bool alive = false;
};

class SoakSurface final : public IDirectDrawSurface {
 public:
  explicit SoakSurface(bool isPrimary) : primary(isPrimary) {}

  ULONG Release() override;
  HRESULT GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** attached) override;
  HRESULT Lock(LPRECT, LPDDSURFACEDESC desc, DWORD, HANDLE) override {
    // Refused calls count too, so the busy period runs over calls, not over successful locks. A
    // lost page is answered first, and a 97th call that falls then brings no busy answers.
    ++locks;
    if (pagesLost) {
      ++report.lostLocks;
      return DDERR_SURFACELOST;
    }
    // Call 97 sets busyLeft to 2 and is itself refused, call 98 uses up the second answer, and
    // call 99 gets the page.
    if (busyLeft == 0 && locks % kBusyPeriod == 0) {
      busyLeft = kBusyAnswers;
    }
    if (busyLeft > 0) {
      --busyLeft;
      ++report.busyLocks;
      return DDERR_WASSTILLDRAWING;
    }
    desc->lpSurface = back;
    desc->lPitch = kPitch;
    desc->dwWidth = kScreenWidth;
    desc->dwHeight = kScreenHeight;
    locked = true;
    return DD_OK;
  }
  HRESULT Unlock(LPVOID) override {
    locked = false;
    return DD_OK;
  }
  HRESULT Flip(IDirectDrawSurface*, DWORD) override;
  HRESULT Restore() override {
    ++report.restores;
    // One flag stands for both pages, so a single Restore brings both back; their bytes stay as
    // they were.
    pagesLost = false;
    return DD_OK;
  }
  HRESULT SetPalette(LPDIRECTDRAWPALETTE) override { return DD_OK; }

  bool primary;
  bool alive = false;
  bool locked = false;
};

SoakSurface primarySurface(true);
SoakSurface backSurface(false);
SoakPalette palette;

ULONG SoakSurface::Release() {
  alive = false;
  if (primary) {
    backSurface.alive = false;
  }
  return 0;
}

HRESULT SoakSurface::GetAttachedSurface(LPDDSCAPS, IDirectDrawSurface** attached) {
  *attached = &backSurface;
  return DD_OK;
}

HRESULT SoakSurface::Flip(IDirectDrawSurface*, DWORD) {
  if (pagesLost) {
    return DDERR_SURFACELOST;
  }
  if (backSurface.locked) {
    return DDERR_GENERIC;
  }
  // Must come before the swap: the check reads the new frame through back, which afterwards points
  // at the old front page.
  CheckShownFrame();
  std::swap(front, back);
  return DD_OK;
}

class SoakDirectDraw final : public IDirectDraw {
 public:
  ULONG Release() override {
    alive = false;
    primarySurface.alive = backSurface.alive = palette.alive = false;
    return 0;
  }
  HRESULT SetCooperativeLevel(HWND, DWORD) override { return DD_OK; }
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits) override {
    return width == kScreenWidth && height == kScreenHeight && bits == 8 ? DD_OK
                                                                         : DDERR_INVALIDMODE;
  }
  HRESULT CreateSurface(LPDDSURFACEDESC, LPDIRECTDRAWSURFACE* surface, IUnknown*) override {
    // The objects are static, so handing them out adds no allocations to the count.
    primarySurface.alive = backSurface.alive = true;
    *surface = &primarySurface;
    return DD_OK;
  }
  HRESULT CreatePalette(DWORD, LPPALETTEENTRY, LPDIRECTDRAWPALETTE* made, IUnknown*) override {
    palette.alive = true;
    *made = &palette;
    return DD_OK;
  }
  bool alive = false;
};

SoakDirectDraw directDraw;

void Post(UINT message, WPARAM wParam) {
  if (programWindow != nullptr) {
    PostMessageA(programWindow, message, wParam, 0);
  }
}

class SoakBackend final : public standin::Backend {
 public:
  std::optional<std::intptr_t> Intercept(const standin::Call&) override { return std::nullopt; }
  std::uint64_t NowUs() override { return clockUs; }

  void WaitUntil(std::uint64_t deadlineUs) override {
    // UINT64_MAX means no deadline is set; the clock has nowhere to go, so the run ends instead of
    // hanging.
    if (deadlineUs == UINT64_MAX) {
      PostQuitMessage(kStuckExitCode);
      return;
    }
    clockUs = std::max(clockUs, deadlineUs);
    // For 3,000 frames the limit is 2 * 20,000 * (3,000 + 1,009) = 160,360,000 us. Both quits use
    // the same exit code; ranOutOfTime tells them apart.
    if (clockUs > 2 * kTickUs * static_cast<std::uint64_t>(plan.frames + kFocusPeriod)) {
      report.ranOutOfTime = true;
      PostQuitMessage(kStuckExitCode);
      return;
    }
    if (!activated) {
      activated = active = true;
      Post(WM_ACTIVATEAPP, TRUE);
    }
    const std::uint64_t tick = clockUs / kTickUs;
    // At 10,000,000 us the tick is 500 and focus goes; it comes back at tick 600 and goes again at
    // tick 1,509.
    if (tick % kFocusPeriod == kFocusLostAt) {
      ++report.focusLosses;
      active = false;
      Post(WM_ACTIVATEAPP, FALSE);
    } else if (tick % kFocusPeriod == kFocusBackAt) {
      active = true;
      Post(WM_ACTIVATEAPP, TRUE);
    }
    // Tested apart from focus, as both can fall on one tick. The loss holds until Restore; Lock
    // and Flip fail in the meantime.
    if (tick % kLossPeriod == kLossAt) {
      ++report.pageLosses;
      pagesLost = true;
    }
    // escaped lets this run once, so the allocation figures stay as they were at Esc. With
    // counting begun at frame 1,000 and Esc at frame 3,000, countedFrames is 2,000.
    if (!escaped && report.framesShown >= plan.frames) {
      escaped = true;
      allocation_counter::Stop();
      report.steadyAllocations = allocation_counter::Counted();
      report.countedFrames = countingFrom < 0 ? 0 : report.framesShown - countingFrom;
      Post(WM_KEYDOWN, VK_ESCAPE);
    }
  }

  int DesktopWidth() override { return 1920; }
  int DesktopHeight() override { return 1080; }
  void WindowCreated(HWND window) override { programWindow = window; }
  void WindowShown(HWND, int) override {}
  void WindowDestroyed(HWND window) override {
    // Once the window is forgotten, Post drops its messages.
    if (window == programWindow) {
      programWindow = nullptr;
    }
  }
  void CursorChanged(HCURSOR) override {}
  void ShowMessageBox(HWND, const char*, const char*) override { ++report.messageBoxes; }
};

SoakBackend backend;

}  // namespace

void Start(const SoakPlan& next) {
  standin::ResetWindowLayer();
  plan = next;
  report = SoakReport{};
  clockUs = 0;
  programWindow = nullptr;
  activated = active = escaped = pagesLost = false;
  locks = 0;
  busyLeft = 0;
  countingFrom = -1;
  // The expected path must begin as the program's own light image does, with both steps 1, or
  // frames would count as mismatches.
  path = EffectState{};
  path.stepX = path.stepY = 1;
  frontPage.fill(kPaddingByte);
  backPage.fill(kPaddingByte);
  front = frontPage.data();
  back = backPage.data();
}

const SoakReport& Report() {
  // Worked out at each call, so read it after the program has ended. The back page is left out
  // because it is created and released along with the primary.
  report.liveObjects = directDraw.alive + primarySurface.alive + palette.alive;
  return report;
}

}  // namespace soak

namespace standin {

Backend& TheBackend() {
  return soak::backend;
}

}  // namespace standin

HRESULT WINAPI DirectDrawCreate(GUID*, LPDIRECTDRAW* made, IUnknown*) {
  soak::directDraw.alive = true;
  *made = &soak::directDraw;
  return DD_OK;
}
