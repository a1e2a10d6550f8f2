// The box is shown by the program's own executable started again as a helper (marked by
// kHelperMark in its environment, which main() looks for first), in a process group of its own
// with the box window's own helper, which SDL forks. The helper and everything in its group end
// when the program does, however it ends: the helper asks to be sent SIGTERM when its parent dies
// and ends its group on it. While the box is up the program watches its own window for Return and
// Esc and its own events for the quit request SDL makes of SIGTERM and SIGINT.
#include "sdl/message_box.h"

#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

namespace {

constexpr const char* kHelperMark = "QUILLMERE_STANDIN_MESSAGE_BOX";
constexpr const char* kCaptionVariable = "QUILLMERE_STANDIN_MESSAGE_BOX_CAPTION";
constexpr const char* kTextVariable = "QUILLMERE_STANDIN_MESSAGE_BOX_TEXT";

void EndHelperGroup(int) {
  kill(0, SIGKILL);
}

}  // namespace

void RunMessageBoxHelperIfAsked() {
  const char* mark = std::getenv(kHelperMark);
  if (mark == nullptr) {
    return;
  }
  // Its parent's pid; the helper is not wanted once the parent has gone.
  const pid_t parent = static_cast<pid_t>(std::atol(mark));
  struct sigaction ending {};
  ending.sa_handler = EndHelperGroup;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    sigaction(signal, &ending, nullptr);
  }
  if (getppid() != parent) {
    _exit(1);
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    _exit(2);
  }
  const char* caption = std::getenv(kCaptionVariable);
  const char* text = std::getenv(kTextVariable);
  const int shown = SDL_ShowSimpleMessageBox(0, caption != nullptr ? caption : "",
                                             text != nullptr ? text : "", nullptr);
  _exit(shown == 0 ? 0 : 2);
}

namespace {

// The helper's environment: the program's, with the mark, the box's words and the video driver
// the program runs on.
std::vector<std::string> HelperEnvironment(const char* caption, const char* text) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view name(*entry, std::strcspn(*entry, "="));
    if (name != kHelperMark && name != kCaptionVariable && name != kTextVariable &&
        name != "SDL_VIDEODRIVER") {
      entries.emplace_back(*entry);
    }
  }
  entries.push_back(std::string(kHelperMark) + "=" + std::to_string(getpid()));
  entries.push_back(std::string(kCaptionVariable) + "=" + caption);
  entries.push_back(std::string(kTextVariable) + "=" + text);
  if (const char* driver = SDL_GetCurrentVideoDriver()) {
    entries.push_back(std::string("SDL_VIDEODRIVER=") + driver);
  }
  return entries;
}

// Starts the helper; its pid, or -1.
pid_t StartHelper(const char* caption, const char* text) {
  std::vector<std::string> entries = HelperEnvironment(caption, text);
  std::vector<char*> environment;
  for (std::string& entry : entries) {
    environment.push_back(entry.data());
  }
  environment.push_back(nullptr);
  char name[] = "quillmere-message-box";
  char* arguments[] = {name, nullptr};
  const pid_t child = fork();
  if (child != 0) {
    return child;
  }
  // The child: only async-signal-safe calls, then the program again as the helper.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Nothing of the parent's, its connection to the display above all, lives on in the helper.
  close_range(3, ~0U, 0);
  execve("/proc/self/exe", arguments, environment.data());
  _exit(127);
}

bool ClosesBox(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    return true;
  }
  return event.type == SDL_KEYDOWN &&
         (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER ||
          event.key.keysym.sym == SDLK_ESCAPE);
}

}  // namespace

bool ShowDesktopMessageBox(const char* caption, const char* text) {
  const pid_t helper = StartHelper(caption, text);
  if (helper < 0) {
    return false;
  }
  int status = 0;
  constexpr int kPollMs = 20;
  bool focused = false;
  for (;;) {
    const pid_t ended = waitpid(helper, &status, WNOHANG);
    if (ended == helper || (ended < 0 && errno != EINTR)) {
      break;
    }
    // Without a window manager the box would not have the keyboard.
    focused = focused || FocusDialogWithoutWindowManager(caption);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kPollMs) != 0 && ClosesBox(event)) {
      kill(-helper, SIGKILL);
      waitpid(helper, &status, 0);
      return true;
    }
  }
  const bool shown = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!shown) {
    std::fprintf(stderr, "standin: the message box could not be shown (its helper %s %d)\n",
                 WIFSIGNALED(status) ? "ended by signal" : "ended with",
                 WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
  }
  return shown;
}

}  // namespace standin::sdl
