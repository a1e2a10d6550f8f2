#include "entry/command_line.h"

#include <cstdio>
#include <cstring>

namespace entry {

namespace {

constexpr const char* kUsage =
    "Usage: quillmere [--help | --version]\n"
    "A full-screen lighting effect: a bright light bounces across an embossed relief,\n"
    "640 x 480 in 256 colours at 50 frames a second. Press Esc to end it.\n"
    "\n"
    "It reads two 256-colour PCX images, bump.pcx (the relief) and BUMPMAP.PCX (the\n"
    "light), from the folder it is started in. Where that folder holds neither, an\n"
    "installed quillmere reads the pair installed with it, from ../share/quillmere\n"
    "beside the folder that holds the program. quillmere-make-images makes a pair\n"
    "from your own pictures.\n"
    "\n"
    "Environment:\n"
    "  DISPLAY          the X display to open; tried first when both are set\n"
    "  WAYLAND_DISPLAY  the Wayland display to open\n"
    "  SDL_VIDEODRIVER  the SDL video driver to open the display with instead\n"
    "  QUILLMERE_STATS  set to 1, says on standard error how the pictures reach the\n"
    "                   screen and how many frames it showed\n"
    "\n"
    "  --help     show this and exit\n"
    "  --version  show the version and exit\n";

// Writes `text` to standard output whole: 0, or 1 with the reason on standard error.
int Answer(const char* text) {
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "quillmere: cannot write to standard output\n");
    return 1;
  }
  return 0;
}

}  // namespace

int AnswerCommandLine(int argc, char** argv) {
  if (argc <= 1) {
    return kRunProgram;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    return Answer(kUsage);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    return Answer("quillmere " QUILLMERE_VERSION "\n");
  }
  if (argc > 2) {
    std::fprintf(stderr, "quillmere: takes --help or --version alone, not %d arguments\n",
                 argc - 1);
  } else {
    std::fprintf(stderr, "quillmere: unknown argument '%s' (quillmere --help says what it takes)\n",
                 argv[1]);
  }
  return 2;
}

}  // namespace entry
