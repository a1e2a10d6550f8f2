/*
 * Turns the command line into a set of options, or into one message saying why it is refused. A
 * single pass takes each argument as a help or version wish, a flag, a lone folder name or an
 * option with its value, and stops at the first problem. Rules about options used together are
 * tested after the pass, because the arguments may come in any order.
 */
#include "tools/make_images_options.h"

#include <string_view>
#include <utility>

#include "tools/command_line.h"

namespace {

// A refusal carries default options, not those read so far.
MakeImagesOptionsResult Refuse(std::string message) {
  MakeImagesOptionsResult result;
  result.error = std::move(message);
  return result;
}

}  // namespace

MakeImagesOptionsResult ParseMakeImagesOptions(int argc, const char* const* argv) {
  MakeImagesOptionsResult result;
  MakeImagesOptions& options = result.options;
  // The folder starts as ".", so its text can't show whether one was given; this flag does, and
  // `-o . out` is refused as two folders.
  bool folderGiven = false;
  ArgumentReader arguments(argc, argv);
  std::string_view arg;
  while (arguments.Next(arg)) {
    if (AsksForHelpOrVersion(arg, options.showHelp, options.showVersion)) {
      // This skips the tests after the loop: `--fit --help` shows the help, though `--fit` alone
      // is refused. A fault before the wish still wins, as in `--bogus --help`.
      return result;
    }
    if (arg == "--fit") {
      options.fit = true;
      continue;
    }
    const bool takesValue =
        arg == "-o" || arg == "--relief" || arg == "--light" || arg == "--check";
    // The test for empty guards arg[0], and lets an empty argument through as a folder name. A
    // lone `-` is refused here.
    if (!takesValue && !arg.empty() && arg[0] == '-') {
      return Refuse("unknown option '" + std::string(arg) + "'");
    }
    if (!takesValue) {
      if (folderGiven) {
        return Refuse("more than one output folder: '" + options.folder + "' and '" +
                      std::string(arg) + "'");
      }
      options.folder = arg;
      folderGiven = true;
      continue;
    }
    std::string_view value;
    // The value is taken whatever it looks like: `--relief --fit` names a picture called `--fit`
    // and leaves `fit` unset. Refusing an empty value lets empty text mean "not given" for the
    // targets other than the folder.
    if (!arguments.TakeValue(value) || value.empty()) {
      return Refuse(NeedsValue(arg));
    }
    std::string* target = arg == "-o"         ? &options.folder
                          : arg == "--relief" ? &options.reliefPicture
                          : arg == "--light"  ? &options.lightPicture
                                              : &options.checkFolder;
    const bool given = arg == "-o" ? folderGiven : !target->empty();
    if (given) {
      return Refuse("option '" + std::string(arg) + "' given twice");
    }
    *target = value;
    folderGiven = folderGiven || arg == "-o";
  }
  const bool pictures = !options.reliefPicture.empty() || !options.lightPicture.empty();
  if (!options.checkFolder.empty() && (pictures || folderGiven || options.fit)) {
    return Refuse("--check takes no other option: it only reads the files in its folder");
  }
  if (options.fit && !pictures) {
    return Refuse("--fit scales your pictures: give --relief or --light with it");
  }
  return result;
}

const char* MakeImagesUsageText() {
  return "Usage: quillmere-make-images [-o DIR] [--relief PICTURE.png] [--light PICTURE.png] "
         "[--fit]\n"
         "       quillmere-make-images --check DIR\n"
         "Writes the lighting effect's two image files, bump.pcx (the 640 x 480 relief) and\n"
         "BUMPMAP.PCX (the 400 x 300 light image), or checks files made elsewhere.\n"
         "\n"
         "  -o DIR            write the files into DIR (default: the current folder); a lone\n"
         "                    DIR means the same\n"
         "  --relief PICTURE  make bump.pcx from a PNG: its grey levels (any colour is taken\n"
         "                    as its luminance, transparency as black) become the heights\n"
         "  --light PICTURE   make BUMPMAP.PCX from a PNG the same way: grey levels become\n"
         "                    light levels\n"
         "  --fit             scale a picture of another size to fit, keeping its shape,\n"
         "                    centred on black; without it the size must be exact\n"
         "  --check DIR       tell, for bump.pcx and BUMPMAP.PCX in DIR, whether the effect\n"
         "                    will show each as drawn, and if not, why\n"
         "  --help            show this help and exit\n"
         "  --version         show the version and exit\n"
         "\n"
         "With no picture, both files get the project's own pictures. With only one picture,\n"
         "the other file is left as it is, or gets the project's own picture if DIR has none.\n"
         "Exit status: 0 done (--check: both files right); 1 a picture could not be read or a\n"
         "file written (--check: a file is wrong); 2 the command line is wrong.\n";
}

std::string MakeImagesVersionText() {
  return std::string("quillmere-make-images ") + QUILLMERE_VERSION;
}
