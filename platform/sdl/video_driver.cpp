// Lazy start of SDL's video, on the drivers the environment names and no others.
#include "sdl/video_driver.h"

#include <SDL.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/shared_layer.h"
#include "sdl/wayland/wayland_desktop.h"
#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

namespace {

enum class VideoState { NotTried, Ready, Refused };

VideoState state = VideoState::NotTried;
std::string problem;

// A display server that is there may refuse connections for a moment (its queue of new
// clients full under a burst of input): a refused start is tried again for this long.
constexpr int kRetryMs = 1500;
constexpr int kRetryGapMs = 100;

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// Why a connection to the local socket at `path` fails, or empty if it can be made.
std::string SocketProblem(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) {
    return "its socket's name is too long";
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return std::strerror(errno);
  }
  std::string why;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    why = std::strerror(errno);
  }
  close(fd);
  return why;
}

// Why the X display `display` cannot be reached, as far as its local socket tells.
std::string XProblem(const char* display) {
  // ":N", ":N.S" and "unix:N" are served on /tmp/.X11-unix/XN.
  const char* colon = std::strrchr(display, ':');
  if (colon != nullptr && (colon == display || std::strncmp(display, "unix:", 5) == 0)) {
    const std::string number(colon + 1, std::strcspn(colon + 1, "."));
    const std::string why = SocketProblem("/tmp/.X11-unix/X" + number);
    if (!why.empty()) {
      return why;
    }
  }
  return SDL_GetError();
}

std::string WaylandProblem(const char* display) {
  std::string path = display;
  if (path[0] != '/') {
    const char* runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime == nullptr) {
      return "XDG_RUNTIME_DIR is not set";
    }
    path = std::string(runtime) + "/" + path;
  }
  const std::string why = SocketProblem(path);
  return why.empty() ? SDL_GetError() : why;
}

void SleepMs(int ms) {
  timespec gap{0, ms * 1'000'000L};
  nanosleep(&gap, nullptr);
}

// Starts SDL's video on `driver` (null: as SDL_VIDEODRIVER says), trying again for a moment
// while the display refuses; true once it runs.
bool StartOn(const char* driver) {
  if (driver != nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  }
  const bool onX11 = driver != nullptr && std::strcmp(driver, "x11") == 0;
  XServerHold hold;
  for (int waited = 0;; waited += kRetryGapMs) {
    if (onX11) {
      hold.Try();
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      return true;
    }
    if (waited >= kRetryMs) {
      return false;
    }
    SleepMs(kRetryGapMs);
  }
}

}  // namespace

bool StartVideo() {
  if (state != VideoState::NotTried) {
    return state == VideoState::Ready;
  }
  const char* className = NewestClassName();
  if (className[0] != '\0' && std::getenv("SDL_VIDEO_X11_WMCLASS") == nullptr) {
    setenv("SDL_VIDEO_X11_WMCLASS", className, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", className, 0);
  }
  state = VideoState::Refused;
  if (const char* asked = Environment("SDL_VIDEODRIVER")) {
    // The user's choice, invisible drivers too.
    if (!StartOn(nullptr)) {
      problem = std::string("cannot start the '") + asked + "' video driver: " + SDL_GetError();
      return false;
    }
    state = VideoState::Ready;
    return true;
  }
  // Only the displays the environment names, X11 first: SDL would otherwise go on to Wayland
  // with no compositor (and libwayland's complaint) or to a driver that draws nowhere.
  const char* x = Environment("DISPLAY");
  const char* wayland = Environment("WAYLAND_DISPLAY");
  if (x == nullptr && wayland == nullptr) {
    problem = "no display to show the picture on: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (x != nullptr) {
    if (StartOn("x11")) {
      state = VideoState::Ready;
      return true;
    }
    problem = std::string("cannot open the X display \"") + x + "\": " + XProblem(x);
  }
  if (wayland != nullptr) {
    const std::string unusable = WaylandCompositorProblem();
    if (unusable.empty() && StartOn("wayland")) {
      state = VideoState::Ready;
      return true;
    }
    const std::string why = unusable.empty() ? std::string("cannot open the Wayland display \"") +
                                                   wayland + "\": " + WaylandProblem(wayland)
                                             : std::string("cannot use the Wayland display \"") +
                                                   wayland + "\": " + unusable;
    problem = problem.empty() ? why : problem + "; " + why;
  }
  return false;
}

const std::string& VideoProblem() {
  return problem;
}

bool VideoOnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

bool ReadDesktopMode(SDL_DisplayMode& mode) {
  static bool told = false;
  std::string why;
  if (!StartVideo()) {
    why = VideoProblem();
  } else if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    why = std::string("cannot read the desktop's size: ") + SDL_GetError();
  } else {
    return true;
  }
  if (!told) {
    std::fprintf(stderr, "standin: %s\n", why.c_str());
    told = true;
  }
  return false;
}

}  // namespace standin::sdl
