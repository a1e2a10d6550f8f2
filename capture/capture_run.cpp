/*
 * Carries one capture from the command line to finished files. CaptureMain deals with whatever
 * ends the program early, then hands over to RunCapture, which loads the images, opens the outputs
 * and steps the effect frame by frame. GIF and raw frames are written as they are made, the PNG
 * after the last one, and the outputs are committed only once all of them have been written. A
 * failure on the way returns early and leaves the clean-up to the destructors.
 */
#include "capture/capture_run.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "capture/gif_animation_writer.h"
#include "capture/half_size.h"
#include "capture/output_file.h"
#include "capture/png_still_writer.h"
#include "capture/progress_line.h"
#include "effect/lighting_palette.h"
#include "tools/pcx_check.h"

namespace {

constexpr const char* kProgramName = "quillmere-capture";

int Report(std::FILE* diagnostics, const std::string& message) {
  std::fprintf(diagnostics, "%s: %s\n", kProgramName, message.c_str());
  return kExitFailed;
}

}  // namespace

int RunCapture(const CaptureOptions& options, EffectState& state, std::FILE* diagnostics) {
  // A file the effect reads but will not show as drawn is run all the same, with a warning.
  for (EffectImage image : {EffectImage::Relief, EffectImage::Light}) {
    const std::string name = EffectImageFileName(image);
    const std::string path = options.folder == "." ? name : options.folder + "/" + name;
    const ImageVerdict verdict = CheckEffectImage(path, image);
    // A file the effect cannot read gets no warning here, since StartEffect fails on it and that
    // failure is reported instead.
    if (verdict.effectReads && !verdict.asDrawn) {
      std::fprintf(diagnostics, "%s: warning: %s: %s\n", kProgramName, path.c_str(),
                   verdict.reason.c_str());
    }
  }
  const EffectStartResult start = StartEffect(state, options.folder);
  if (!start.ok()) {
    return Report(diagnostics, DescribeStartFailure(start));
  }
  PaletteEntry ramp[kPaletteSize];
  BuildLightingPalette(ramp);

  std::string error;
  OutputFile imageFile;
  OutputFile rawFile;
  const bool wantsImage = options.imageFormat != ImageFormat::None;
  const bool wantsRaw = !options.rawPath.empty();
  // Both outputs are opened before the first frame, so a name that cannot be written fails at once
  // and not after a long run.
  if (wantsImage && !imageFile.Open(options.imagePath, error)) {
    return Report(diagnostics, error);
  }
  if (wantsRaw && !rawFile.Open(options.rawPath, error)) {
    return Report(diagnostics, error);
  }

  // The pictures (GIF, PNG) are made whole or at half size; the raw frames are always whole.
  const int pictureWidth = options.halfSize ? kHalfWidth : kScreenWidth;
  const int pictureHeight = options.halfSize ? kHalfHeight : kScreenHeight;
  std::vector<std::uint8_t> halved(options.halfSize ? kHalfPixels : 0);
  // The pointer leads to a buffer that is used again for each frame, so the pixels must be written
  // out before the next step.
  const auto picture = [&]() -> const std::uint8_t* {
    if (!options.halfSize) {
      return state.FrameBuffer.data();
    }
    HalveFrame(state.FrameBuffer.data(), halved.data());
    return halved.data();
  };

  // Declared after imageFile and so destroyed before it: on an early return the encoder is freed
  // while its stream is still open.
  GifAnimationWriter gif;
  const bool wantsGif = options.imageFormat == ImageFormat::Gif;
  if (wantsGif && !gif.Begin(imageFile.stream(), ramp, pictureWidth, pictureHeight,
                             kGifFrameDelayHundredths * options.frameInterval)) {
    return Report(diagnostics, "cannot write '" + options.imagePath + "': " + gif.error());
  }

  ProgressLine progress(diagnostics, options.frameCount);
  for (int frame = 1; frame <= options.frameCount; ++frame) {
    StepEffect(state);
    // Skipped frames are still stepped, as each one builds on the last. With -n 10 --every 4,
    // frames 4 and 8 are kept.
    if (frame % options.frameInterval != 0) {
      progress.Update(frame);
      continue;
    }
    if (wantsGif && !gif.AddFrame(picture())) {
      // Blanks the progress line first, so that the message does not run on from it.
      progress.Clear();
      return Report(diagnostics, "cannot write '" + options.imagePath + "': " + gif.error());
    }
    if (wantsRaw && std::fwrite(state.FrameBuffer.data(), 1, state.FrameBuffer.size(),
                                rawFile.stream()) != state.FrameBuffer.size()) {
      progress.Clear();
      return Report(diagnostics, rawFile.DescribeWriteFailure(errno));
    }
    progress.Update(frame);
  }
  progress.Clear();

  if (wantsGif && !gif.Finish()) {
    return Report(diagnostics, "cannot write '" + options.imagePath + "': " + gif.error());
  }
  // FrameBuffer still holds frame N here, even when --every skipped it.
  if (options.imageFormat == ImageFormat::Png &&
      !WriteIndexedPng(imageFile.stream(), picture(), pictureWidth, pictureHeight, ramp, error)) {
    return Report(diagnostics, "cannot write '" + options.imagePath + "': " + error);
  }
  if (wantsImage && !imageFile.Commit(error)) {
    return Report(diagnostics, error);
  }
  if (wantsRaw && !rawFile.Commit(error)) {
    return Report(diagnostics, error);
  }
  return kExitDone;
}

int CaptureMain(int argc, const char* const* argv) {
  const CaptureOptionsResult parsed = ParseCaptureOptions(argc, argv);
  const CaptureOptions& options = parsed.options;
  if (const auto answered =
          AnswerBeforeRunning(kProgramName, parsed.error, options.showHelp, options.showVersion,
                              CaptureUsageText(), CaptureVersionText())) {
    return *answered;
  }
  if (options.rawPath == "-" && isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "%s: refusing to write raw frames to a terminal; redirect standard output\n",
                 kProgramName);
    return kExitUsageError;
  }
  // Must come before RunCapture opens an output, so that a signal during the run removes the
  // temporary files.
  InstallOutputCleanupOnSignals();
  return RunCapture(options, theEffect, stderr);
}
