// Lazy start of SDL's video, on the drivers the environment names and no others, and the end of
// the program when the display it runs on goes.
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
#include <vector>

#include "common/layer_for_backends.h"
#include "sdl/ending_signals.h"
#include "sdl/process_limits.h"
#include "sdl/wayland/wayland_desktop.h"
#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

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

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// How one try of a display went.
enum class Outcome {
  kOpened,
  kNotYet,  // not there yet, or refusing for now: worth another try
  kNever,   // no try will open it
};

// One display to try: SDL's driver for it and the name the environment gives it.
struct NamedDisplay {
  const char* driver;   // "x11", "wayland", or another driver the user asked for
  const char* name;     // DISPLAY's or WAYLAND_DISPLAY's value; null when none is set
  std::string problem;  // why the last try did not open it, in words naming it
  Outcome last = Outcome::kNotYet;
};

// Why a connection to the local socket at `path` fails (and its errno in `error`), or empty if
// it can be made.
std::string SocketProblem(const std::string& path, int& error) {
  error = 0;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) {
    error = ENAMETOOLONG;
    return "its socket's name is too long";
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = errno;
    return std::strerror(error);
  }
  std::string why;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    error = errno;
    why = std::strerror(error);
  }
  close(fd);
  return why;
}

// A socket that is missing or that nobody listens on: a server that is yet to start, or is
// starting again, makes it anew.
bool ServerMayComeUp(int error) {
  return error == ENOENT || error == ECONNREFUSED || error == EAGAIN;
}

// Whether `name` is an X display's name, [host]:N or [host]:N.S, and where its server listens on
// this machine, which socket it is: "/tmp/.X11-unix/XN" for ":N", ":N.S" and "unix:N"; empty for
// another host's.
bool ParseXName(const char* name, std::string& localSocket) {
  const char* colon = std::strrchr(name, ':');
  if (colon == nullptr) {
    return false;
  }
  const char* number = colon + 1;
  const std::size_t digits = std::strspn(number, "0123456789");
  const char* rest = number + digits;
  if (digits == 0 ||
      (*rest != '\0' && (*rest != '.' || rest[1] == '\0' ||
                         std::strspn(rest + 1, "0123456789") != std::strlen(rest + 1)))) {
    return false;
  }
  const std::string host(name, colon);
  localSocket = host.empty() || host == "unix" ? "/tmp/.X11-unix/X" + std::string(number, digits)
                                               : std::string();
  return true;
}

void SleepMs(int ms) {
  timespec gap{0, ms * 1'000'000L};
  nanosleep(&gap, nullptr);
}

bool InitOn(const char* driver) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

Outcome TryX(NamedDisplay& display, XServerHold& hold) {
  const std::string named = std::string("cannot open the X display \"") +
                            (display.name != nullptr ? display.name : "") + "\": ";
  std::string localSocket;
  if (display.name == nullptr || !ParseXName(display.name, localSocket)) {
    display.problem = display.name == nullptr
                          ? "cannot open an X display: DISPLAY is not set"
                          : named + "that is not the name of one (\":N\", \":N.S\" or \"host:N\")";
    return Outcome::kNever;
  }
  hold.Try();
  if (hold.NamesLaterScreen()) {
    // SDL lists each screen's monitors, the first screen's first, and opens its window on the
    // first it lists: told of no monitors, it lists the named screen alone.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_XRANDR, "0", SDL_HINT_DEFAULT);
  }
  if (InitOn("x11")) {
    EndOnLostXConnection();
    return Outcome::kOpened;
  }
  const std::string sdlSays = SDL_GetError();
  // The display's own words would name another reason (or none: "x11 not available").
  if (const std::string shortage = ProcessLimitShortage("to connect to it"); !shortage.empty()) {
    display.problem = named + shortage;
    return Outcome::kNever;
  }
  if (localSocket.empty()) {
    display.problem = named + sdlSays;
    return Outcome::kNotYet;  // another machine's: nothing here tells what a wait would mend
  }
  int error = 0;
  const std::string why = SocketProblem(localSocket, error);
  if (!why.empty()) {
    display.problem = named + why;
    return ServerMayComeUp(error) ? Outcome::kNotYet : Outcome::kNever;
  }
  // Its server takes connections: the display itself is refused, or came up a moment ago.
  const std::string refusal = XServerRefusal(display.name);
  display.problem = named + (refusal.empty() ? sdlSays : refusal);
  return refusal.empty() ? Outcome::kNotYet : Outcome::kNever;
}

Outcome TryWayland(NamedDisplay& display) {
  const char* name = display.name != nullptr ? display.name : "wayland-0";
  const std::string named = std::string("cannot open the Wayland display \"") + name + "\": ";
  std::string path = name;
  if (path[0] != '/') {
    const char* runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime == nullptr) {
      display.problem = named + "XDG_RUNTIME_DIR, the folder its socket is in, is not set";
      return Outcome::kNever;
    }
    path = std::string(runtime) + "/" + path;
  }
  int error = 0;
  const std::string why = SocketProblem(path, error);
  if (!why.empty()) {
    display.problem = named + why;
    return ServerMayComeUp(error) ? Outcome::kNotYet : Outcome::kNever;
  }
  const std::string unusable = WaylandCompositorProblem();
  if (!unusable.empty()) {
    display.problem = std::string("cannot use the Wayland display \"") + name + "\": " + unusable;
    return Outcome::kNever;
  }
  if (InitOn("wayland")) {
    return Outcome::kOpened;
  }
  // libwayland's own word, where SDL gives none.
  const std::string libwayland = TakeWaylandMessage();
  const std::string sdlSays = SDL_GetError();
  display.problem = named + (sdlSays.empty() ? libwayland : sdlSays);
  return Outcome::kNever;
}

Outcome TryOther(NamedDisplay& display) {
  if (InitOn(display.driver)) {
    return Outcome::kOpened;
  }
  display.problem =
      std::string("cannot start the '") + display.driver + "' video driver: " + SDL_GetError();
  return Outcome::kNever;
}

// The displays to try, in order: the driver the user asked for, or the displays named.
std::vector<NamedDisplay> DisplaysToTry() {
  const char* x = Environment("DISPLAY");
  const char* wayland = Environment("WAYLAND_DISPLAY");
  if (const char* asked = Environment("SDL_VIDEODRIVER")) {
    // The user's choice, invisible drivers too.
    if (std::strcmp(asked, "x11") == 0) {
      return {NamedDisplay{"x11", x, {}}};
    }
    if (std::strcmp(asked, "wayland") == 0) {
      return {NamedDisplay{"wayland", wayland, {}}};
    }
    return {NamedDisplay{asked, nullptr, {}}};
  }
  // Only the displays the environment names, X11 first: SDL would otherwise go on to Wayland
  // with no compositor (and libwayland's complaint) or to a driver that draws nowhere.
  std::vector<NamedDisplay> displays;
  if (x != nullptr) {
    displays.push_back(NamedDisplay{"x11", x, {}});
  }
  if (wayland != nullptr) {
    displays.push_back(NamedDisplay{"wayland", wayland, {}});
  }
  return displays;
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

void EndForLostDisplay(const std::string& why) {
  const bool onX11 = VideoOnX11();
  const char* name = Environment(onX11 ? "DISPLAY" : "WAYLAND_DISPLAY");
  std::fprintf(stderr, "standin: lost the connection to the %s display \"%s\"%s%s\n",
               onX11 ? "X" : "Wayland", name != nullptr ? name : "wayland-0",
               why.empty() ? "" : ": ", why.c_str());
  std::fflush(stderr);
  // Nothing is given back: the display that held it has gone, and asking it would only fail.
  std::_Exit(1);
}

}  // namespace standin::sdl
