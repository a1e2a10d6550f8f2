/*
 * Makes the effect's two image files, or checks existing ones. A run works in stages: it plans
 * each image with its pixels in memory, then encodes and writes each plan to its own output, and
 * commits the outputs only when all are written. A refused picture therefore ends the run before
 * any output is opened. The entry point parses the arguments, answers help and errors, and sets up
 * signal clean-up before the run.
 */
#include "tools/make_images_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "capture/output_file.h"
#include "effect/effect_state.h"
#include "effect/lighting_palette.h"
#include "tools/effect_images.h"
#include "tools/pcx_check.h"
#include "tools/pcx_writer.h"
#include "tools/picture_fit.h"
#include "tools/png_picture.h"

namespace {

constexpr const char* kProgramName = "quillmere-make-images";

// Returns the failure code, so a caller can report and leave in one statement.
int Report(std::FILE* diagnostics, const std::string& message) {
  std::fprintf(diagnostics, "%s: %s\n", kProgramName, message.c_str());
  return kMakeImagesFailed;
}

// `out` gives `out/NAME` and `.` gives plain `NAME`. Without the test for empty, an empty folder
// would give `/NAME`, at the root.
std::string PathIn(const std::string& folder, const char* name) {
  return folder.empty() || folder == "." ? std::string(name) : folder + "/" + name;
}

// Any stat failure counts as absent, a link to nothing included; a directory of that name counts
// as present.
bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// One file to write: its pixels, the palette other viewers show them with, and a note.
struct PlannedImage {
  std::string path;
  int width, height;
  std::vector<std::uint8_t> pixels;
  bool greyRamp;     // a user's picture; else the project's own, in the effect's colours
  std::string note;  // what the report says of it; empty: nothing
};

// The user's picture for `image`, read and brought to the effect's size; false with a message
// naming the file and the problem when it cannot be.
bool PictureFor(const std::string& picturePath, EffectImage image, bool fit, PlannedImage& plan,
                std::string& error) {
  GreyPicture picture;
  if (!ReadPngLuminance(picturePath, picture, error)) {
    return false;
  }
  const char* what = image == EffectImage::Relief ? "relief" : "light image";
  const std::string size = std::to_string(picture.width) + " x " + std::to_string(picture.height);
  const std::string wanted = std::to_string(plan.width) + " x " + std::to_string(plan.height);
  plan.greyRamp = true;
  plan.note = "from " + picturePath;
  // A picture of the exact size is taken unscaled, with or without --fit. One of 800 x 600 for the
  // 640 x 480 relief goes on: refused without --fit, scaled with it.
  if (picture.width == plan.width && picture.height == plan.height) {
    plan.pixels = std::move(picture.pixels);
    return true;
  }
  if (!fit) {
    error = "'" + picturePath + "' is " + size + " pixels; the " + what + " must be " + wanted +
            " (or give --fit to scale it to fit)";
    return false;
  }
  plan.pixels = FitPicture(picture, plan.width, plan.height);
  plan.note += ", scaled from " + size + " to fit " + wanted;
  return true;
}

int CheckFolder(const std::string& folder, std::FILE* report) {
  bool allRight = true;
  for (EffectImage image : {EffectImage::Relief, EffectImage::Light}) {
    // Runs for both images even when the first is wrong, so the report has a line for each.
    const ImageVerdict verdict =
        CheckEffectImage(PathIn(folder, EffectImageFileName(image)), image);
    std::fprintf(report, "%s\n", verdict.line.c_str());
    allRight = allRight && verdict.asDrawn;
  }
  return allRight ? kMakeImagesDone : kMakeImagesFailed;
}

}  // namespace

int RunMakeImages(const MakeImagesOptions& options, std::FILE* report, std::FILE* diagnostics) {
  if (!options.checkFolder.empty()) {
    return CheckFolder(options.checkFolder, report);
  }
  const bool anyPicture = !options.reliefPicture.empty() || !options.lightPicture.empty();
  std::vector<PlannedImage> plans;
  for (EffectImage image : {EffectImage::Relief, EffectImage::Light}) {
    const bool relief = image == EffectImage::Relief;
    PlannedImage plan{PathIn(options.folder, EffectImageFileName(image)),
                      relief ? kScreenWidth : kSpriteWidth,
                      relief ? kScreenHeight : kSpriteHeight,
                      {},
                      false,
                      ""};
    const std::string& picture = relief ? options.reliefPicture : options.lightPicture;
    // With only --light given, the relief has no picture: it is drawn if its file is absent, and
    // otherwise gets no plan, leaving one output to write.
    if (!picture.empty()) {
      std::string error;
      if (!PictureFor(picture, image, options.fit, plan, error)) {
        return Report(diagnostics, error);
      }
    } else if (!anyPicture || !Exists(plan.path)) {
      plan.pixels = relief ? MakeReliefImage() : MakeLightImage();
      if (anyPicture) {
        plan.note = std::string("the project's own ") + (relief ? "relief" : "light image") +
                    ", as there was none";
      }
    } else {
      continue;  // the user's other file stays as it is
    }
    plans.push_back(std::move(plan));
  }

  PaletteEntry greyRamp[kPaletteSize];
  PaletteEntry lighting[kPaletteSize];
  BuildGreyRamp(greyRamp);
  BuildLightingPalette(lighting);
  // One output for each plan, at the same index. They live until the function returns, so on an
  // early return those not committed are destroyed with the vector.
  std::vector<OutputFile> outputs(plans.size());
  std::string error;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const PlannedImage& plan = plans[i];
    const std::vector<std::uint8_t> bytes =
        EncodePcx(plan.pixels.data(), plan.width, plan.height, plan.greyRamp ? greyRamp : lighting);
    if (!outputs[i].Open(plan.path, error)) {
      return Report(diagnostics, error);
    }
    // On failure errno must be read before another call can change it.
    if (std::fwrite(bytes.data(), 1, bytes.size(), outputs[i].stream()) != bytes.size()) {
      return Report(diagnostics, outputs[i].DescribeWriteFailure(errno));
    }
  }
  // Waiting until here means a failed write of the second file leaves the first uncommitted too.
  // The commits are still separate: if the second fails, the first stays done.
  for (std::size_t i = 0; i < plans.size(); ++i) {
    if (!outputs[i].Commit(error)) {
      return Report(diagnostics, error);
    }
    if (!plans[i].note.empty()) {
      std::fprintf(report, "%s: %s\n", plans[i].path.c_str(), plans[i].note.c_str());
    }
  }
  return kMakeImagesDone;
}

int MakeImagesMain(int argc, const char* const* argv) {
  const MakeImagesOptionsResult parsed = ParseMakeImagesOptions(argc, argv);
  const MakeImagesOptions& options = parsed.options;
  if (const auto answered =
          AnswerBeforeRunning(kProgramName, parsed.error, options.showHelp, options.showVersion,
                              MakeImagesUsageText(), MakeImagesVersionText())) {
    return *answered;
  }
  // Comes before any output is opened; help, version and refused command lines have already
  // returned.
  InstallOutputCleanupOnSignals();
  try {
    return RunMakeImages(options, stdout, stderr);
  } catch (const std::bad_alloc&) {
    // What was being written has gone with the files' own clean-up.
    return Report(stderr, "not enough memory to make the images");
  }
}
