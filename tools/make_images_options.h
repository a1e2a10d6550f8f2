// The image maker's command line: the project's own pictures, the user's, or a check.
#pragma once

#include <string>

// What one run of the maker is asked to do.
struct MakeImagesOptions {
  std::string folder = ".";   // -o: where bump.pcx and BUMPMAP.PCX are written
  std::string reliefPicture;  // --relief: a PNG for bump.pcx; empty when not given
  std::string lightPicture;   // --light: a PNG for BUMPMAP.PCX; empty when not given
  bool fit = false;           // --fit: scale pictures of another size instead of refusing them
  std::string checkFolder;    // --check: judge the files in this folder; empty when not given
  bool showHelp = false;
  bool showVersion = false;
};

// Either the options, or the message that says what is wrong with the command line.
struct MakeImagesOptionsResult {
  MakeImagesOptions options;
  std::string error;  // empty on success

  bool ok() const { return error.empty(); }
};

// Reads argv[1, argc). --help and --version win over everything after them. A lone folder
// name is taken as -o's; --check goes with no other option, --fit only with a picture.
MakeImagesOptionsResult ParseMakeImagesOptions(int argc, const char* const* argv);

// The text --help prints, ending in a newline.
const char* MakeImagesUsageText();

// "quillmere-make-images 1.0.0", from the project's version.
std::string MakeImagesVersionText();
