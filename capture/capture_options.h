// The capture tool's command line: what to write, how many frames, and where the images are.
#pragma once

#include <string>

inline constexpr int kDefaultFrameCount = 100;
inline constexpr int kMaxFrameCount = 100000;
// --every: beyond this a GIF frame's time (20 ms a skipped frame) would pass what GIF can hold.
inline constexpr int kMaxFrameInterval = 1000;

// The picture format chosen by the extension of -o's file name.
enum class ImageFormat {
  None,  // no -o given
  Gif,   // animated GIF of every frame
  Png,   // the last frame as a still
};

// What one run of the tool is asked to do.
struct CaptureOptions {
  int frameCount = kDefaultFrameCount;  // frames 1..frameCount are made
  int frameInterval = 1;     // --every K: the GIF and raw outputs keep frames K, 2K, ... only
  bool halfSize = false;     // --half: the GIF and the PNG are 320 x 240
  std::string folder = ".";  // where "bump.pcx" and "BUMPMAP.PCX" are read from
  std::string imagePath;     // -o; empty when not given
  ImageFormat imageFormat = ImageFormat::None;
  std::string rawPath;  // --raw; "-" for standard output, empty when not given
  bool showHelp = false;
  bool showVersion = false;
};

// Either the options, or the message that says what is wrong with the command line.
struct CaptureOptionsResult {
  CaptureOptions options;
  std::string error;  // empty on success

  bool ok() const { return error.empty(); }
};

// Reads argv[1, argc). --help and --version win over everything after them; otherwise at least
// one of -o and --raw must be given, and --every may not skip past the last frame.
CaptureOptionsResult ParseCaptureOptions(int argc, const char* const* argv);

// The text --help prints, ending in a newline.
const char* CaptureUsageText();

// "quillmere-capture 1.0.0", from the project's version.
std::string CaptureVersionText();
