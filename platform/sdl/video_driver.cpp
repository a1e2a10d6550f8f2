// Lazy start of SDL's video, on the drivers the environment names and no others: each display
// named tried in rounds, again for a moment where a wait may mend it, the first that opens
// taken. Which displays (video_displays_named.cpp), one try of each (video_try_x.cpp,
// video_try_wayland.cpp), the desktop's mode (video_desktop_mode.cpp) and the end when the
// display goes (video_lost_display.cpp) are files of their own.
#include "sdl/video_driver.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/layer_for_backends.h"
#include "sdl/ending_signals.h"
#include "sdl/video_tries.h"
#include "sdl/wayland/wayland_desktop.h"
#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

bool InitOn(const char* driver) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

namespace {

enum class VideoState { NotTried, Ready, Refused };

// The program's id, which its desktop entry is named for; the build gives it.
constexpr const char* kAppId = QUILLMERE_APP_ID;

VideoState state = VideoState::NotTried;
std::string problem;

// A display that is not up yet, or refuses connections for a moment, is tried again for this
// long.
constexpr int kRetryMs = 1500;
constexpr int kRetryGapMs = 100;

void SleepMs(int ms) {
  timespec gap{0, ms * 1'000'000L};
  nanosleep(&gap, nullptr);
}

Outcome TryOther(NamedDisplay& display) {
  if (InitOn(display.driver)) {
    return Outcome::kOpened;
  }
  display.problem =
      std::string("cannot start the '") + display.driver + "' video driver: " + SDL_GetError();
  return Outcome::kNever;
}

}  // namespace

bool StartVideo() {
  if (state != VideoState::NotTried) {
    return state == VideoState::Ready;
  }
  const char* className = NewestClassName();
  if (className[0] != '\0' && std::getenv("SDL_VIDEO_X11_WMCLASS") == nullptr) {
    setenv("SDL_VIDEO_X11_WMCLASS", className, 0);
    // A Wayland compositor finds the program's menu entry, and its icon, by the app id: the
    // entry's name, the program's id.
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
  }
  // A full-screen window needs no decorations, and libdecor, which SDL would draw them with
  // where the compositor does not, says on every start that it found no plugins.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0", SDL_HINT_DEFAULT);
  KeepWaylandMessages();
  state = VideoState::Refused;
  std::vector<NamedDisplay> displays = DisplaysToTry();
  if (displays.empty()) {
    problem = "no display to show the picture on: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  XServerHold hold;
  // Each round tries every display that may still open, in order; the first that opens is
  // taken, so that one not up yet holds back none named after it.
  for (int waited = 0;; waited += kRetryGapMs) {
    bool anotherTry = false;
    for (NamedDisplay& display : displays) {
      if (display.last == Outcome::kNever) {
        continue;
      }
      if (std::strcmp(display.driver, "x11") == 0) {
        display.last = TryX(display, hold);
      } else if (std::strcmp(display.driver, "wayland") == 0) {
        display.last = TryWayland(display);
      } else {
        display.last = TryOther(display);
      }
      if (display.last == Outcome::kOpened) {
        state = VideoState::Ready;
        QuitOnEndingSignals();
        return true;
      }
      anotherTry = anotherTry || display.last == Outcome::kNotYet;
    }
    if (!anotherTry || waited >= kRetryMs) {
      break;
    }
    SleepMs(kRetryGapMs);
  }
  for (const NamedDisplay& display : displays) {
    problem += (problem.empty() ? "" : "; ") + display.problem;
  }
  return false;
}

const std::string& VideoProblem() {
  return problem;
}

namespace {

bool VideoOn(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, name) == 0;
}

}  // namespace

bool VideoOnX11() {
  return VideoOn("x11");
}

bool VideoOnWayland() {
  return VideoOn("wayland");
}

}  // namespace standin::sdl
