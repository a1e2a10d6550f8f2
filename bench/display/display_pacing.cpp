// Runs the stand-in's 20 ms timer on the SDL2 backend for a while (10 s unless a number of
// seconds is given), showing a page on every tick as the program does when a display is there,
// and prints ticks a second and the share of intervals between 15 and 25 ms, each beside its
// goal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <ddraw.h>
#include <windows.h>

namespace {

// The run is driven by window messages. main creates the window, sets up the flipping chain and
// starts the timer, then its message loop hands each WM_TIMER to PacingWindowProc, which stamps
// the time before it draws. The global `run` is shared by them: main fills in the length and the
// start before the timer exists, and the window procedure adds the ticks and drawing times.
// Destroying the window ends the run, as WM_DESTROY frees the display and posts the quit message
// that lets main leave its loop and work out the figures.
constexpr UINT kTickMs = 20;

struct PacingRun {
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::duration length;
  std::vector<std::chrono::steady_clock::time_point> ticks;  // reserved before the run
  LPDIRECTDRAW display = nullptr;
  LPDIRECTDRAWSURFACE primary = nullptr;
  LPDIRECTDRAWSURFACE back = nullptr;
  // Goes up by one for each page filled and wraps from 255 to 0.
  std::uint8_t shade = 0;
  std::chrono::steady_clock::duration showing{};  // spent in ShowNextPage, all ticks
  std::chrono::steady_clock::duration longestShow{};
  // Counts calls of ShowNextPage, even those that return early, so it matches the calls summed in
  // `showing`.
  long pagesShown = 0;
};

PacingRun run;

// A page of one shade a tick, so each flip shows something new.
void ShowNextPage() {
  if (run.back == nullptr) {
    return;
  }
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  if (run.back->Lock(nullptr, &desc, 0, nullptr) != DD_OK) {
    return;
  }
  std::memset(desc.lpSurface, run.shade++, 640 * 480);
  run.back->Unlock(nullptr);
  // The page lost here is not drawn again, since the next tick fills the back buffer anew.
  if (run.primary->Flip(nullptr, 0) == DDERR_SURFACELOST) {
    run.primary->Restore();
  }
}

// Can run twice, after a failed set-up and again on WM_DESTROY, so each pointer is nulled once
// released. `back` is cleared with `primary` because ShowNextPage tests only `back`.
void ReleaseDisplay() {
  if (run.primary != nullptr) {
    run.primary->Release();
    run.primary = nullptr;
    run.back = nullptr;
  }
  if (run.display != nullptr) {
    run.display->Release();
    run.display = nullptr;
  }
}

LRESULT CALLBACK PacingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    const auto now = std::chrono::steady_clock::now();
    run.ticks.push_back(now);
    // The closing tick is stamped but shows no page, so a full run has one more tick than pages.
    // DestroyWindow sends WM_DESTROY back into this procedure before it returns.
    if (now - run.start >= run.length) {
      DestroyWindow(window);
      return 0;
    }
    ShowNextPage();
    const auto spent = std::chrono::steady_clock::now() - now;
    run.showing += spent;
    run.longestShow = std::max(run.longestShow, spent);
    ++run.pagesShown;
    return 0;
  }
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    ReleaseDisplay();
    PostQuitMessage(0);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The flipping chain of the program, with a grey ramp for a palette; false without a display.
bool SetUpDisplay(HWND window) {
  if (DirectDrawCreate(nullptr, &run.display, nullptr) != DD_OK) {
    return false;
  }
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.dwBackBufferCount = 1;
  DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
  // The order matters: exclusive mode comes before the mode change, and the primary surface must
  // exist before its back buffer can be asked for. The first failure stops the chain, and
  // ReleaseDisplay frees what was made so far.
  if (run.display->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK ||
      run.display->SetDisplayMode(640, 480, 8) != DD_OK ||
      run.display->CreateSurface(&desc, &run.primary, nullptr) != DD_OK ||
      run.primary->GetAttachedSurface(&backCaps, &run.back) != DD_OK) {
    ReleaseDisplay();
    return false;
  }
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) {
    const auto level = static_cast<BYTE>(i);
    // Index and grey level are equal, so a page filled with 128 shows as (128, 128, 128).
    entries[i] = PALETTEENTRY{level, level, level, 0};
  }
  LPDIRECTDRAWPALETTE palette = nullptr;
  if (run.display->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr) == DD_OK) {
    run.primary->SetPalette(palette);
    // The surface holds its own reference to the palette.
    palette->Release();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  // Written as a negated range so that NaN is refused too; text that is no number gives 0 and
  // fails as well.
  if (!(seconds >= 1.0 && seconds <= 600.0)) {
    std::fprintf(stderr, "display_pacing: the run's length must be 1 to 600 seconds\n");
    return 2;
  }
  run.length = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
  // Room for the expected ticks and 64 more, 564 for 10 s, so that growing the vector does not
  // disturb the timing.
  run.ticks.reserve(static_cast<std::size_t>(seconds * 1000.0 / kTickMs) + 64);

  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = PacingWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "DisplayPacing";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "DisplayPacing", "DisplayPacing", WS_POPUP, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "display_pacing: cannot create the window\n");
    return 1;
  }
  ShowWindow(window, SW_SHOW);
  const bool shown = SetUpDisplay(window);
  std::printf("display: %s\n",
              shown ? "full-screen window, a page shown on every tick" : "none (the timer alone)");
  // Taken after the display is set up, so the mode change does not use up part of the run.
  run.start = std::chrono::steady_clock::now();
  if (SetTimer(window, 1, kTickMs, nullptr) == 0) {
    std::fprintf(stderr, "display_pacing: cannot start the timer\n");
    DestroyWindow(window);
    return 1;
  }
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }

  const std::size_t count = run.ticks.size();
  if (count < 2) {
    std::printf("too few ticks to judge (%zu)\n", count);
    return 1;
  }
  const double spanS = std::chrono::duration<double>(run.ticks.back() - run.ticks.front()).count();
  // Intervals are counted, not ticks: 501 ticks over 10 s are 500 intervals, or 50.0 a second.
  const double ticksPerSecond = static_cast<double>(count - 1) / spanS;
  std::size_t inRange = 0;
  double shortestMs = 1e9;
  double longestMs = 0.0;
  for (std::size_t i = 1; i < count; ++i) {
    const double ms =
        std::chrono::duration<double, std::milli>(run.ticks[i] - run.ticks[i - 1]).count();
    inRange += ms >= 15.0 && ms <= 25.0 ? 1 : 0;
    shortestMs = std::min(shortestMs, ms);
    longestMs = std::max(longestMs, ms);
  }
  const double share = 100.0 * static_cast<double>(inRange) / static_cast<double>(count - 1);
  // The rate alone would hide jitter: intervals of 10 and 30 ms in turn average 50 a second, yet
  // none is in range.
  const bool rateMet = ticksPerSecond >= 49.8 && ticksPerSecond <= 50.2;
  const bool shareMet = share >= 99.0;
  std::printf("ticks: %zu over %.3f s\n", count, spanS);
  std::printf("ticks a second: %.3f (goal 50.0 +/- 0.2: %s)\n", ticksPerSecond,
              rateMet ? "met" : "MISSED");
  std::printf(
      "intervals within 15..25 ms: %.2f%% (goal at least 99%%: %s); shortest %.3f ms, "
      "longest %.3f ms\n",
      share, shareMet ? "met" : "MISSED", shortestMs, longestMs);
  if (shown && run.pagesShown > 0) {
    using Ms = std::chrono::duration<double, std::milli>;
    std::printf("showing a page (lock, fill, flip): %.3f ms on average, %.3f ms at most\n",
                Ms(run.showing).count() / static_cast<double>(run.pagesShown),
                Ms(run.longestShow).count());
  }
  // A missed goal is only printed and does not change the exit code.
  return 0;
}
