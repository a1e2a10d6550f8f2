/*
 * Turns the command line into a CaptureOptions, or into a message saying what is wrong with it.
 * The loop takes one option at a time and stores its value once checked, so a repeated option
 * keeps its last value. Rules that span several options wait until the loop ends, because options
 * may come in any order. Refusals leave through Refuse, which drops whatever was parsed before.
 */
#include "capture/capture_options.h"

#include <string_view>
#include <utility>

#include "tools/command_line.h"

namespace {

// Counts are plain decimal digits; anything else, or a value out of 1..most, is refused.
bool ParseCount(std::string_view text, int most, int& count) {
  // Six digits are enough for kMaxFrameCount, 100000, and keep the sum below well inside an int.
  // Leading zeros count as digits: "000100" gives 100, but "0000100" is refused.
  if (text.empty() || text.size() > 6) {
    return false;
  }
  int value = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') {
      return false;
    }
    value = value * 10 + (digit - '0');
  }
  if (value < 1 || value > most) {
    return false;
  }
  // Written only on success, so a refused value leaves the caller's default in place.
  count = value;
  return true;
}

// Only `text` is folded to lower case, and only A to Z, so `suffix` must be passed in lower case.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) {
    return false;
  }
  std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if (c != suffix[i]) {
      return false;
    }
  }
  return true;
}

CaptureOptionsResult Refuse(std::string message) {
  CaptureOptionsResult result;
  result.error = std::move(message);
  return result;
}

}  // namespace

CaptureOptionsResult ParseCaptureOptions(int argc, const char* const* argv) {
  CaptureOptionsResult result;
  CaptureOptions& options = result.options;
  ArgumentReader arguments(argc, argv);
  std::string_view arg;
  while (arguments.Next(arg)) {
    // Leaves `error` empty and skips the checks after the loop, so --help alone is not refused for
    // lacking an output. A mistake earlier on the line is still reported first.
    if (AsksForHelpOrVersion(arg, options.showHelp, options.showVersion)) {
      return result;
    }
    if (arg == "--half") {
      options.halfSize = true;
      continue;
    }
    // An option that takes a value must be listed here as well as in the chain below, whose last
    // branch takes whatever is left to be --raw.
    const bool takesValue =
        arg == "-n" || arg == "-C" || arg == "-o" || arg == "--raw" || arg == "--every";
    if (!takesValue) {
      return Refuse("unknown option '" + std::string(arg) + "'");
    }
    std::string_view value;
    if (!arguments.TakeValue(value)) {
      return Refuse(NeedsValue(arg));
    }
    if (arg == "-n") {
      if (!ParseCount(value, kMaxFrameCount, options.frameCount)) {
        return Refuse("bad frame count '" + std::string(value) +
                      "': give a whole number from 1 to " + std::to_string(kMaxFrameCount));
      }
    } else if (arg == "--every") {
      if (!ParseCount(value, kMaxFrameInterval, options.frameInterval)) {
        return Refuse("bad frame interval '" + std::string(value) +
                      "': give a whole number from 1 to " + std::to_string(kMaxFrameInterval));
      }
    } else if (arg == "-C") {
      if (value.empty()) {
        return Refuse("option '-C' needs a folder name");
      }
      options.folder = value;
    } else if (arg == "-o") {
      // An empty name has neither ending and is refused too, so imagePath is never empty once
      // imageFormat is set.
      if (EndsWithIgnoringCase(value, ".gif")) {
        options.imageFormat = ImageFormat::Gif;
      } else if (EndsWithIgnoringCase(value, ".png")) {
        options.imageFormat = ImageFormat::Png;
      } else {
        return Refuse("cannot tell the format of '" + std::string(value) +
                      "': the name must end in .gif or .png");
      }
      options.imagePath = value;
    } else {
      if (value.empty()) {
        return Refuse("option '--raw' needs a file name, or '-' for standard output");
      }
      options.rawPath = value;
    }
  }
  if (options.imagePath.empty() && options.rawPath.empty()) {
    return Refuse("nothing to write: give -o FILE.gif, -o FILE.png or --raw FILE");
  }
  // With --every 200 and the default 100 frames, no frame number would be a multiple of 200.
  if (options.frameInterval > options.frameCount) {
    return Refuse("--every " + std::to_string(options.frameInterval) + " keeps none of the " +
                  std::to_string(options.frameCount) + " frames: give -n at least as large");
  }
  // Two empty names were refused above, so a match here is one real name given twice.
  if (options.imagePath == options.rawPath) {
    return Refuse("-o and --raw name the same file '" + options.rawPath + "'");
  }
  return result;
}

// The limits and defaults are typed into the text, so they must be changed here along with the
// header's constants; 307200 is 640 x 480.
const char* CaptureUsageText() {
  return "Usage: quillmere-capture [-n N] [--every K] [--half] [-C DIR]\n"
         "                         [-o FILE.gif | -o FILE.png] [--raw FILE]\n"
         "Runs the lighting effect without a display and writes the frames it would show.\n"
         "\n"
         "  -o FILE.gif   frames 1..N as an animated GIF, 20 ms a frame, looping forever\n"
         "  -o FILE.png   frame N as an indexed-colour PNG\n"
         "  --raw FILE    the frames' palette indices, 307200 bytes a frame, one after another\n"
         "                ('-' for standard output)\n"
         "  -n N          number of frames, 1 to 100000 (default 100)\n"
         "  --every K     keep only frames K, 2K, 3K, ... up to N in the GIF and the raw\n"
         "                frames, each GIF frame shown for K x 20 ms; K from 1 to 1000, at most N\n"
         "  --half        the GIF and the PNG at 320 x 240, each pixel the rounded mean of the\n"
         "                light levels of a 2 x 2 block (the raw frames stay whole)\n"
         "  -C DIR        read bump.pcx and BUMPMAP.PCX from DIR (default: the current folder)\n"
         "  --help        show this help and exit\n"
         "  --version     show the version and exit\n"
         "\n"
         "At least one of -o and --raw is needed; both may be given.\n"
         "Exit status: 0 done; 1 the images could not be read or an output could not be\n"
         "written; 2 the command line is wrong.\n";
}

std::string CaptureVersionText() {
  return std::string("quillmere-capture ") + QUILLMERE_VERSION;
}
