#include "entry/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/screen_request.h"

namespace entry {

namespace {

constexpr const char* kUsage =
    "Usage: quillmere [--window | --root | --window-id ID | --help | --version]\n"
    "A full-screen lighting effect: a bright light bounces across an embossed relief,\n"
    "640 x 480 in 256 colours at 50 frames a second. Press Esc to end it.\n"
    "\n"
    "It reads two 256-colour PCX images, bump.pcx (the relief) and BUMPMAP.PCX (the\n"
    "light), from the folder it is started in. Where that folder holds neither, an\n"
    "installed quillmere reads the pair installed with it, from ../share/quillmere\n"
    "beside the folder that holds the program. quillmere-make-images makes a pair\n"
    "from your own pictures.\n"
    "\n"
    "Options:\n"
    "  --window        show it in a window of its own, which can be resized; F11 or a\n"
    "                  double-click puts it over the whole screen and back; Esc or\n"
    "                  closing the window ends it\n"
    "  --root          draw on the X screen's root window, as a screen saver's hack\n"
    "                  does (also -root); it ends on SIGTERM and takes no keys\n"
    "  --window-id ID  draw into the X window ID the same way (decimal, or\n"
    "                  hexadecimal after 0x)\n"
    "  --help          show this and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Environment:\n"
    "  DISPLAY          the X display to open; tried first when both are set\n"
    "  WAYLAND_DISPLAY  the Wayland display to open\n"
    "  SDL_VIDEODRIVER  the SDL video driver to open the display with instead\n"
    "  QUILLMERE_STATS  set to 1, says on standard error how the pictures reach the\n"
    "                   screen and how many frames it showed\n"
    "  XSCREENSAVER_WINDOW\n"
    "                   the X window a screen saver gives it to draw into; set, it\n"
    "                   draws there with no argument and with --root\n";

// Writes `text` to standard output whole: 0, or 1 with the reason on standard error.
int Answer(const char* text) {
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "quillmere: cannot write to standard output\n");
    return 1;
  }
  return 0;
}

// The X window id in `text` (decimal, or hexadecimal after 0x, as xwininfo prints it); 0 when it
// is not one whole number above 0 that fits a window id.
unsigned long WindowIdFrom(const char* text) {
  if (text == nullptr || text[0] < '0' || text[0] > '9') {
    return 0;
  }
  errno = 0;
  char* end = nullptr;
  const unsigned long long id = std::strtoull(text, &end, 0);
  // X ids are 29 bits.
  if (errno != 0 || *end != '\0' || id == 0 || id > 0x1FFFFFFFULL) {
    return 0;
  }
  return static_cast<unsigned long>(id);
}

bool Is(const char* argument, const char* word) {
  return std::strcmp(argument, word) == 0;
}

// A window named by `text` for `where` ("--window-id", "XSCREENSAVER_WINDOW"): requested, and
// kRunProgram; or 2, refused with one line.
int DrawInto(const char* text, const char* where) {
  const unsigned long id = WindowIdFrom(text);
  if (id == 0) {
    std::fprintf(stderr, "quillmere: %s '%s' is not an X window id (a number such as 0x1e00004)\n",
                 where, text != nullptr ? text : "");
    return 2;
  }
  standin::RequestScreen({standin::ScreenPlace::kGivenWindow, id});
  return kRunProgram;
}

// The window a screen saver names in the environment: drawn into, and kRunProgram; kRunProgram
// with `otherwise` requested where none is named; 2 for a name that is no window id.
int ScreenSaverWindowOr(standin::ScreenRequest otherwise) {
  const char* named = std::getenv("XSCREENSAVER_WINDOW");
  if (named != nullptr && named[0] != '\0') {
    return DrawInto(named, "XSCREENSAVER_WINDOW");
  }
  standin::RequestScreen(otherwise);
  return kRunProgram;
}

}  // namespace

int AnswerCommandLine(int argc, char** argv) {
  if (argc <= 1) {
    return ScreenSaverWindowOr({});
  }
  if (argc == 2 && Is(argv[1], "--help")) {
    return Answer(kUsage);
  }
  if (argc == 2 && Is(argv[1], "--version")) {
    return Answer("quillmere " QUILLMERE_VERSION "\n");
  }
  if (argc == 2 && Is(argv[1], "--window")) {
    standin::RequestScreen({standin::ScreenPlace::kWindow, 0});
    return kRunProgram;
  }
  if (argc == 2 && (Is(argv[1], "--root") || Is(argv[1], "-root"))) {
    return ScreenSaverWindowOr({standin::ScreenPlace::kGivenWindow, 0});
  }
  if (argc == 3 && Is(argv[1], "--window-id")) {
    return DrawInto(argv[2], "--window-id");
  }
  if (argc == 2 && Is(argv[1], "--window-id")) {
    std::fprintf(stderr, "quillmere: --window-id takes the id of the X window to draw into\n");
  } else if (argc > 2) {
    std::fprintf(stderr,
                 "quillmere: takes one option alone (or --window-id and an id), not %d "
                 "arguments (quillmere --help says what it takes)\n",
                 argc - 1);
  } else {
    std::fprintf(stderr, "quillmere: unknown argument '%s' (quillmere --help says what it takes)\n",
                 argv[1]);
  }
  return 2;
}

}  // namespace entry
