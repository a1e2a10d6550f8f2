// Runs the real quillmere-capture on the images the build makes and checks what it writes: the
// raw frames against an effect stepped here, the GIF and PNG through their own decoders, and the
// exit codes, messages and leftovers of the ways a run can fail.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture/half_size.h"
#include "effect/effect_state.h"
#include "effect/lighting_palette.h"

namespace {

namespace fs = std::filesystem;

// Both values come from the build as macros. RunCapture changes folder before it starts the
// program, so a relative path here would be looked up from the test's folder. Both are put in
// single quotes in shell commands, so neither may contain one.
constexpr const char* kProgram = QUILLMERE_CAPTURE_PROGRAM;
constexpr const char* kImageFolder = QUILLMERE_IMAGE_FOLDER;
// One byte a pixel, each a palette index. The type is std::size_t, so a product with an int frame
// number is computed in that width too.
constexpr std::size_t kFrameBytes = kScreenPixels;

// Long enough for the light image to bounce at column 441 (frame 45).
constexpr int kFrameCount = 50;

// The exit code is -1 if the shell that ran the command did not exit normally, a value no real
// exit can give.
struct RunResult {
  int exitCode;
  std::string errorText;  // what the program wrote to standard error
};

// A file that cannot be opened reads as an empty string, the same as an empty file. Callers that
// index into the result therefore check its size first.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program from `folder` with `arguments` (shell syntax), standard error kept aside.
RunResult RunCapture(const fs::path& folder, const std::string& arguments,
                     const std::string& shellPrefix = "") {
  // Beside the folder and not in it: the tests list the folder to look for leftovers, and this
  // file would be counted as one. For a folder "capture-X-12" it is "capture-X-12.stderr" in the
  // parent.
  const fs::path errorFile = folder.parent_path() / (folder.filename().string() + ".stderr");
  // The prefix runs in the same shell as the program, after the cd, so a limit set there holds for
  // the program. Redirections inside `arguments` are relative to `folder` for the same reason,
  // whereas the error file is named by its full path.
  const std::string command = "cd '" + folder.string() + "' && " + shellPrefix + "'" + kProgram +
                              "' " + arguments + " 2>'" + errorFile.string() + "'";
  // system() returns a wait status, not an exit code; the macros below take it apart.
  const int status = std::system(command.c_str());
  RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(errorFile)};
  fs::remove(errorFile);
  return result;
}

// Lists one level, in whatever order the directory gives, with no sorting. Subfolders appear by
// name and what they hold does not, so a test that cares about their contents lists them
// separately.
std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The expected colours come from the effect's own function, so comparing with them shows that a
// file carries the ramp, not that the ramp itself has the right colours.
std::vector<PaletteEntry> Ramp() {
  std::vector<PaletteEntry> ramp(kPaletteSize);
  BuildLightingPalette(ramp.data());
  return ramp;
}

// A fresh empty folder for one test, removed afterwards.
class CaptureFolder : public ::testing::Test {
 protected:
  // The test's name and the process id together keep tests that run side by side out of each
  // other's folder.
  void SetUp() override {
    folder_ =
        fs::path(::testing::TempDir()) /
        ("capture-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(::getpid()));
    // A process id can come round again, so a folder left by a run that was cut short may already
    // have this name. The tests count files and need it empty.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

// One capture shared by the tests that read its outputs: GIF and raw from one run, the PNG of
// the same last frame from another.
class CaptureOutputs : public ::testing::Test {
 protected:
  // Runs once before the suite's first test in the process. It asserts nothing about the runs:
  // each test checks the exit code of the run it reads, and so reports that run's error text.
  static void SetUpTestSuite() {
    // Each test runs in a process of its own, side by side with the others: one folder each.
    folder_ = new fs::path(fs::path(::testing::TempDir()) /
                           ("capture-outputs-" + std::to_string(::getpid())));
    fs::remove_all(*folder_);
    fs::create_directories(*folder_);
    // Both runs get the same frame count and images, which is what makes the PNG comparable with
    // the last raw frame of the other run.
    const std::string frames = "-n " + std::to_string(kFrameCount) + " -C '" + kImageFolder + "'";
    gifRun_ = RunCapture(*folder_, frames + " -o anim.gif --raw frames.raw");
    pngRun_ = RunCapture(*folder_, frames + " -o still.png");
    raw_ = new std::string(ReadFile(*folder_ / "frames.raw"));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
    delete raw_;
  }

  // `index` counts from 0 and is not checked: frame 2 starts 2 * kFrameBytes into the data. Assert
  // the size of raw_ before calling this, since a failed run leaves the string short or empty. The
  // pointer is good until TearDownTestSuite.
  static const std::uint8_t* RawFrame(int index) {
    return reinterpret_cast<const std::uint8_t*>(raw_->data()) + index * kFrameBytes;
  }

  // Set by SetUpTestSuite and read by the tests without being changed; the two pointers own their
  // objects until TearDownTestSuite deletes them.
  static fs::path* folder_;
  static RunResult gifRun_;
  static RunResult pngRun_;
  static std::string* raw_;
};

fs::path* CaptureOutputs::folder_ = nullptr;
RunResult CaptureOutputs::gifRun_{};
RunResult CaptureOutputs::pngRun_{};
std::string* CaptureOutputs::raw_ = nullptr;

// Stepped beside the program, from the same images. Static: the state is over a megabyte.
EffectState referenceEffect;

// Compares the program's frames byte for byte with an effect run in this process. This needs the
// effect to be deterministic: the same images and the same number of steps must give the same
// FrameBuffer.
TEST_F(CaptureOutputs, RawFramesAreTheFrameBuffersOfSuccessiveSteps) {
  ASSERT_EQ(gifRun_.exitCode, 0) << gifRun_.errorText;
  EXPECT_EQ(gifRun_.errorText, "");
  ASSERT_EQ(raw_->size(), kFrameCount * kFrameBytes);

  // EveryKthFrameAtHalfSize steps the same object, so each of the two tests starts it again before
  // its first step.
  ASSERT_TRUE(StartEffect(referenceEffect, kImageFolder).ok());
  // The step comes before the comparison: the first raw frame is the picture after one step, not
  // the state StartEffect leaves.
  for (int frame = 0; frame < kFrameCount; ++frame) {
    StepEffect(referenceEffect);
    ASSERT_EQ(std::memcmp(RawFrame(frame), referenceEffect.FrameBuffer.data(), kFrameBytes), 0)
        << "raw frame " << frame + 1 << " differs from the effect's";
  }
  // Frames that look alike would pass the comparison above without showing any motion.
  EXPECT_NE(std::memcmp(RawFrame(0), RawFrame(1), kFrameBytes), 0);
}

// Replays the GIF as a viewer would, drawing each frame's rectangle on a kept canvas, and compares
// the canvas with the raw frame of the same number. Header, colours and loop block are checked on
// the way.
TEST_F(CaptureOutputs, GifDecodesToTheRawFramesWithTheRampDelayAndLoop) {
  ASSERT_EQ(gifRun_.exitCode, 0) << gifRun_.errorText;
  int error = 0;
  // An open that fails has no GifFileType to hold its error, so the code comes back through
  // `error`; from here on it is in gif->Error.
  GifFileType* gif = DGifOpenFileName((*folder_ / "anim.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr) << GifErrorString(error);
  // Decodes the whole file into gif->SavedImages, extension blocks included; the checks below read
  // from memory.
  ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);

  EXPECT_EQ(gif->SWidth, kScreenWidth);
  EXPECT_EQ(gif->SHeight, kScreenHeight);
  ASSERT_NE(gif->SColorMap, nullptr);
  ASSERT_EQ(gif->SColorMap->ColorCount, kPaletteSize);
  const std::vector<PaletteEntry> ramp = Ramp();
  for (int i = 0; i < kPaletteSize; ++i) {
    const GifColorType& colour = gif->SColorMap->Colors[i];
    EXPECT_EQ(colour.Red, ramp[i].red) << "entry " << i;
    EXPECT_EQ(colour.Green, ramp[i].green) << "entry " << i;
    EXPECT_EQ(colour.Blue, ramp[i].blue) << "entry " << i;
  }

  // NETSCAPE2.0 with loop count 0 comes before the first frame.
  ASSERT_GE(gif->ImageCount, 1);
  const SavedImage& first = gif->SavedImages[0];
  bool loopsForever = false;
  // giflib stores the application identifier and its data as two neighbouring blocks, so each
  // block is looked at with its successor, and the bound b + 1 keeps that successor in range. The
  // three data bytes are a sub-block number, 1, and a 16-bit loop count, low byte first: 1, 0, 0
  // means repeat without end.
  for (int b = 0; b + 1 < first.ExtensionBlockCount; ++b) {
    const ExtensionBlock& block = first.ExtensionBlocks[b];
    const ExtensionBlock& data = first.ExtensionBlocks[b + 1];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 &&
        data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount == 3) {
      loopsForever = data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
    }
  }
  EXPECT_TRUE(loopsForever);

  // The first frame covers the screen; later ones draw their rectangle over what is shown.
  EXPECT_EQ(first.ImageDesc.Left, 0);
  EXPECT_EQ(first.ImageDesc.Top, 0);
  EXPECT_EQ(first.ImageDesc.Width, kScreenWidth);
  EXPECT_EQ(first.ImageDesc.Height, kScreenHeight);
  ASSERT_EQ(gif->ImageCount, kFrameCount);
  ASSERT_EQ(raw_->size(), kFrameCount * kFrameBytes);
  // Kept from frame to frame and never cleared: a later frame may cover just part of the screen,
  // and the rest must still show what earlier frames drew.
  std::vector<std::uint8_t> shown(kFrameBytes, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock timing{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &timing), GIF_OK) << "frame " << i + 1;
    // In hundredths of a second: 2 is 20 ms a frame, or 50 frames a second.
    EXPECT_EQ(timing.DelayTime, 2) << "frame " << i + 1;
    // With a transparent index some pixels would have to be skipped, and the plain row copy below
    // would no longer be what a viewer shows.
    EXPECT_EQ(timing.TransparentColor, NO_TRANSPARENT_COLOR) << "frame " << i + 1;
    EXPECT_EQ(timing.DisposalMode, DISPOSE_DO_NOT) << "frame " << i + 1;

    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& area = image.ImageDesc;
    // Without a table of its own, a frame's indices refer to the global one checked above. That is
    // why comparing indices with the raw frame also settles the colours.
    ASSERT_EQ(area.ColorMap, nullptr) << "frame " << i + 1 << " brings its own colours";
    ASSERT_FALSE(area.Interlace);
    // Must hold before the copy: a rectangle reaching past the screen would write outside `shown`.
    ASSERT_TRUE(area.Left >= 0 && area.Top >= 0 && area.Width >= 1 && area.Height >= 1 &&
                area.Left + area.Width <= kScreenWidth && area.Top + area.Height <= kScreenHeight)
        << "frame " << i + 1;
    // The decoded rows are packed at the rectangle's width, while the canvas has kScreenWidth
    // pixels a row, so each row is copied by itself. With Left 10 and Top 5 on a 640-pixel screen,
    // the first row goes to 5 * 640 + 10 = 3210.
    for (int y = 0; y < area.Height; ++y) {
      std::memcpy(&shown[(area.Top + y) * kScreenWidth + area.Left],
                  image.RasterBits + y * area.Width, area.Width);
    }
    ASSERT_EQ(std::memcmp(shown.data(), RawFrame(i), kFrameBytes), 0)
        << "GIF frame " << i + 1 << " differs from the raw frame";
  }
  // Frees the colour map and the saved images as well, so it comes after the last use of them.
  DGifCloseFile(gif, &error);
}

// Reads the PNG's palette indices without turning them into colours, so that they can be compared
// directly with the raw output's last frame.
TEST_F(CaptureOutputs, PngIsTheLastFrameWithTheRampAsPalette) {
  ASSERT_EQ(pngRun_.exitCode, 0) << pngRun_.errorText;
  std::FILE* file = std::fopen((*folder_ / "still.png").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> pixels(kFrameBytes);
  std::vector<png_bytep> rows(kScreenHeight);
  // The row pointers lead into one block, so png_read_image leaves the picture contiguous, laid
  // out like a raw frame.
  for (int y = 0; y < kScreenHeight; ++y) {
    rows[y] = pixels.data() + y * kScreenWidth;
  }
  png_colorp palette = nullptr;
  int paletteSize = 0;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  // With no error handler given, libpng reports an error by jumping back here, and setjmp then
  // returns non-zero. The vectors are made before this point, so the jump passes over no
  // destructor of theirs.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    png_get_PLTE(png, info, &palette, &paletteSize);
    // The buffer is sized for one screen at one byte a pixel. Another size or depth is not read at
    // all, and the expectations below report it.
    if (width == kScreenWidth && height == kScreenHeight && bitDepth == 8) {
      png_read_image(png, rows.data());
    }
  } else {
    ADD_FAILURE() << "libpng could not read the PNG";
  }
  EXPECT_EQ(width, static_cast<png_uint_32>(kScreenWidth));
  EXPECT_EQ(height, static_cast<png_uint_32>(kScreenHeight));
  EXPECT_EQ(bitDepth, 8);
  EXPECT_EQ(colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(paletteSize, kPaletteSize);
  const std::vector<PaletteEntry> ramp = Ramp();
  for (int i = 0; i < kPaletteSize; ++i) {
    EXPECT_EQ(palette[i].red, ramp[i].red) << "entry " << i;
    EXPECT_EQ(palette[i].green, ramp[i].green) << "entry " << i;
    EXPECT_EQ(palette[i].blue, ramp[i].blue) << "entry " << i;
  }
  // The palette pointer leads into memory that `info` owns, so the colours are compared before
  // this.
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  ASSERT_EQ(raw_->size(), kFrameCount * kFrameBytes);
  EXPECT_EQ(std::memcmp(pixels.data(), RawFrame(kFrameCount - 1), kFrameBytes), 0);
}

// No -n is given, so the size shows the default count. The file is made by the shell's
// redirection, which catches whatever the program writes to standard output; any stray text there
// would change the size.
TEST_F(CaptureFolder, RawToStandardOutputWritesAHundredFramesByDefault) {
  const RunResult run =
      RunCapture(folder_, std::string("-C '") + kImageFolder + "' --raw - > frames.raw");
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_EQ(fs::file_size(folder_ / "frames.raw"), 100 * kFrameBytes);
}

// A pipe or device named as the output is written through, never replaced by a file.
TEST_F(CaptureFolder, APipeIsWrittenInPlace) {
  // Opening a pipe blocks until its other end is open, so cat reads in the background while the
  // program writes. The program's status is saved before `wait`, which would overwrite $?, and the
  // wait lets cat finish the copy before its size is checked.
  const std::string command = "cd '" + folder_.string() + "' && mkfifo pipe && (cat pipe > copy &" +
                              " '" + kProgram + "' -C '" + kImageFolder +
                              "' -n 2 --raw pipe; status=$?; wait; exit $status)";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::is_fifo(folder_ / "pipe"));
  EXPECT_EQ(fs::file_size(folder_ / "copy"), 2 * kFrameBytes);
  // The pipe and the copy: a third name would be a temporary file left behind.
  EXPECT_EQ(FileNamesIn(folder_).size(), 2u);
}

// The link leads to a file that does not exist yet. The program must create the target and leave
// the link a link; replacing link.gif itself would fail the is_symlink check and leave the target
// folder empty.
TEST_F(CaptureFolder, ALinkKeepsPointingAtTheNewOutput) {
  fs::create_directory(folder_ / "target");
  fs::create_symlink("target/real.gif", folder_ / "link.gif");
  const RunResult run =
      RunCapture(folder_, std::string("-C '") + kImageFolder + "' -n 2 -o link.gif");
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.gif"));
  EXPECT_EQ(ReadFile(folder_ / "target" / "real.gif").substr(0, 6), "GIF89a");
  // Exactly one name, so no temporary file stays beside the target either.
  EXPECT_EQ(FileNamesIn(folder_ / "target"), std::vector<std::string>{"real.gif"});
}

TEST_F(CaptureFolder, HelpAndVersionGoToStandardOutput) {
  EXPECT_EQ(RunCapture(folder_, "--help > help.txt").exitCode, 0);
  EXPECT_NE(ReadFile(folder_ / "help.txt").find("Usage: quillmere-capture"), std::string::npos);
  EXPECT_EQ(RunCapture(folder_, "--version > version.txt").exitCode, 0);
  // An exact match, line end included: a new version number has to be changed here too.
  EXPECT_EQ(ReadFile(folder_ / "version.txt"), "quillmere-capture 1.0.0\n");
}

// The pictures of a GIF as shown one after another, with each frame's time in hundredths.
struct ShownGif {
  // `frames` holds complete pictures of width * height indices, not the rectangles stored in the
  // file; `delays` has one entry for each of them.
  int width = 0;
  int height = 0;
  std::vector<std::vector<std::uint8_t>> frames;
  std::vector<int> delays;
};

// An unreadable file is reported as a test failure and gives an empty result, so the caller's own
// size checks fail too instead of reading frames that are not there.
ShownGif ShowGif(const fs::path& path) {
  ShownGif shown;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "giflib cannot read " << path;
    return shown;
  }
  shown.width = gif->SWidth;
  shown.height = gif->SHeight;
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(shown.width * shown.height), 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& area = image.ImageDesc;
    if (area.Left < 0 || area.Top < 0 || area.Left + area.Width > shown.width ||
        area.Top + area.Height > shown.height) {
      ADD_FAILURE() << "frame " << i + 1 << " lies outside the picture";
      // The frames before the bad one are kept, and a caller expecting the full number sees too
      // few.
      break;
    }
    for (int y = 0; y < area.Height; ++y) {
      std::memcpy(&picture[(area.Top + y) * shown.width + area.Left],
                  image.RasterBits + y * area.Width, area.Width);
    }
    // Copies the whole canvas as it stands; `picture` goes on to the next frame.
    shown.frames.push_back(picture);
    GraphicsControlBlock timing{};
    // `timing` starts zeroed, so a frame without a graphics control block is listed with delay 0.
    DGifSavedExtensionToGCB(gif, i, &timing);
    shown.delays.push_back(timing.DelayTime);
  }
  DGifCloseFile(gif, &error);
  return shown;
}

// libpng reports errors by longjmp, so nothing here changes after setjmp.
bool ReadPngRows(png_structp png, png_infop info, std::FILE* file, png_bytep* rows, int width,
                 int height) {
  // Returns 0 on the first pass and non-zero when libpng jumps back on an error. The jump is valid
  // while this function is running, so all the libpng reading is done inside it.
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // Checked before any pixel is read, because the caller's rows have exactly this size. A PNG of
  // another size or kind counts as unreadable.
  if (png_get_image_width(png, info) != static_cast<png_uint_32>(width) ||
      png_get_image_height(png, info) != static_cast<png_uint_32>(height) ||
      png_get_bit_depth(png, info) != 8 ||
      png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    return false;
  }
  png_read_image(png, rows);
  return true;
}

// The palette indices of an 8-bit paletted PNG of the size given; empty if it is not one.
std::vector<std::uint8_t> ReadPngIndices(const fs::path& path, int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[y] = pixels.data() + y * width;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return {};
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // The structures and the file are released below whether or not the read succeeded; ReadPngRows
  // has already caught libpng's jump and turned it into false.
  const bool read = ReadPngRows(png, info, file, rows.data(), width, height);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  // A partly filled buffer is never returned, so a failed read cannot match an expected picture.
  return read ? pixels : std::vector<std::uint8_t>{};
}

// --every 3 --half over 12 frames: the GIF holds frames 3, 6, 9 and 12 at half size, 60 ms each;
// the raw output the same frames whole; the PNG frame 12 at half size.
TEST_F(CaptureFolder, EveryKthFrameAtHalfSize) {
  const std::string images = std::string(" -C '") + kImageFolder + "'";
  RunResult run =
      RunCapture(folder_, "-n 12 --every 3 --half -o anim.gif --raw frames.raw" + images);
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  run = RunCapture(folder_, "--half -n 12 -o still.png" + images);
  ASSERT_EQ(run.exitCode, 0) << run.errorText;

  const ShownGif gif = ShowGif(folder_ / "anim.gif");
  EXPECT_EQ(gif.width, kHalfWidth);
  EXPECT_EQ(gif.height, kHalfHeight);
  ASSERT_EQ(gif.frames.size(), 4u);
  // Three times the usual 2 hundredths: each kept frame stays up for the time of the ones left
  // out, so the animation keeps its speed.
  EXPECT_EQ(gif.delays, std::vector<int>(4, 6));
  const std::string raw = ReadFile(folder_ / "frames.raw");
  // --half leaves the raw output alone: its four frames are full size.
  ASSERT_EQ(raw.size(), 4 * kFrameBytes);

  ASSERT_TRUE(StartEffect(referenceEffect, kImageFolder).ok());
  // Overwritten on the kept frames alone. Frame 12 is one of them, so after the loop this still
  // holds frame 12 halved, which is what the still is compared with.
  std::vector<std::uint8_t> half(kHalfPixels);
  for (int frame = 1; frame <= 12; ++frame) {
    StepEffect(referenceEffect);
    // Frames that are not kept are stepped all the same; leaving out the step would compare
    // against an earlier position of the light.
    if (frame % 3 != 0) {
      continue;
    }
    // The index in both outputs: frame 3 gives 0, frame 6 gives 1 and frame 12 gives 3.
    const int kept = frame / 3 - 1;
    EXPECT_EQ(std::memcmp(raw.data() + kept * kFrameBytes, referenceEffect.FrameBuffer.data(),
                          kFrameBytes),
              0)
        << "raw frame " << kept + 1 << " is not frame " << frame;
    HalveFrame(referenceEffect.FrameBuffer.data(), half.data());
    EXPECT_EQ(gif.frames[kept], half) << "GIF frame " << kept + 1 << " is not frame " << frame;
  }

  // The still: the last frame halved.
  EXPECT_EQ(ReadPngIndices(folder_ / "still.png", kHalfWidth, kHalfHeight), half);
}

struct FailingRun {
  const char* arguments;  // after -C with the built images, unless they name their own -C
  int exitCode;
  const char* message;  // must appear on standard error
};

// Each failure exits with its code, says what is wrong, and leaves no file of any name behind.
TEST_F(CaptureFolder, FailuresExplainThemselvesAndLeaveNothingBehind) {
  // Three image folders that fail at different points: no image at all, the second image missing,
  // and the second image there but cut short.
  fs::create_directory(folder_ / "no-images");
  fs::create_directory(folder_ / "relief-only");
  fs::copy_file(fs::path(kImageFolder) / kReliefFileName,
                folder_ / "relief-only" / kReliefFileName);
  fs::create_directory(folder_ / "short-light");
  fs::copy_file(fs::path(kImageFolder) / kReliefFileName,
                folder_ / "short-light" / kReliefFileName);
  {
    // 900 bytes are 4 more than a 128-byte header and a 768-byte palette, so the file passes as
    // long enough but its stream ends early. The block closes the stream, which puts the bytes on
    // disk before the program reads them.
    std::ofstream shortFile(folder_ / "short-light" / kSpriteFileName, std::ios::binary);
    shortFile << std::string(900, '\0');
  }
  // Taken after the folders are made; every run must leave the list exactly like this.
  const std::vector<std::string> before = FileNamesIn(folder_);

  // Code 2 is for a command line that cannot be carried out, code 1 for images or outputs that
  // fail. The counts and intervals sit at the edges: 100001 is one past the 100000 frames the
  // termination test uses, and -n 2000 goes with --every 1001 so that the interval is refused for
  // its own size, not for keeping no frame.
  const FailingRun runs[] = {
      {"-x -o out.gif", 2, "unknown option '-x'"},
      {"-o", 2, "'-o' needs a value"},
      {"-n 0 -o out.gif", 2, "bad frame count '0'"},
      {"-n 100001 -o out.gif", 2, "bad frame count '100001'"},
      {"-n 12x -o out.gif", 2, "bad frame count '12x'"},
      {"-n -5 -o out.gif", 2, "bad frame count '-5'"},
      {"-n 3", 2, "nothing to write"},
      {"--every 0 -o out.gif", 2, "bad frame interval '0'"},
      {"--every 1001 -n 2000 -o out.gif", 2, "bad frame interval '1001'"},
      {"--every 2x -o out.gif", 2, "bad frame interval '2x'"},
      {"--every 4 -n 3 -o out.gif", 2, "--every 4 keeps none of the 3 frames"},
      {"--half 2 -o out.gif", 2, "unknown option '2'"},
      {"-o out.jpg", 2, "'out.jpg'"},
      {"-C no-images -o out.gif", 1, "bump.pcx"},
      {"-C relief-only -o out.gif --raw out.raw", 1, "BUMPMAP.PCX"},
      {"-C short-light -o out.png", 1, "BUMPMAP.PCX"},
      {"-n 3 -o missing-folder/out.gif", 1, "missing-folder/out.gif"},
      {"-n 3 --raw - > /dev/full", 1, "standard output"},
  };
  for (const FailingRun& failing : runs) {
    // Looks for "-C " at the very start, so a row naming its own image folder has to put that
    // option first.
    const std::string arguments =
        std::string(failing.arguments).find("-C ") == 0
            ? failing.arguments
            : "-C '" + std::string(kImageFolder) + "' " + failing.arguments;
    const RunResult run = RunCapture(folder_, arguments);
    EXPECT_EQ(run.exitCode, failing.exitCode) << failing.arguments;
    EXPECT_NE(run.errorText.find(failing.message), std::string::npos)
        << failing.arguments << " printed: " << run.errorText;
    EXPECT_EQ(FileNamesIn(folder_), before) << failing.arguments;
    // The listing above does not look inside subfolders. At most two names are allowed because
    // short-light holds two images of its own.
    for (const char* folder : {"no-images", "relief-only", "short-light"}) {
      EXPECT_LE(FileNamesIn(folder_ / folder).size(), 2u) << failing.arguments;
    }
  }
}

// 400 blocks of 512 bytes are 204800 bytes, less than one raw frame of 640 * 480 = 307200. Passing
// the limit raises a signal that ends a process by default, so exit code 1 with a message shows
// that the program outlives it, reports the failed write and clears up.
TEST_F(CaptureFolder, AFileSizeLimitMidwayIsAWriteErrorAndNoOutputRemains) {
  // ulimit -f counts 512-byte blocks: 400 of them is well short of 50 GIF frames.
  const RunResult run =
      RunCapture(folder_, std::string("-n 50 -C '") + kImageFolder + "' -o out.gif --raw out.raw",
                 "ulimit -f 400 && ");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errorText.find("File too large"), std::string::npos) << run.errorText;
  EXPECT_TRUE(FileNamesIn(folder_).empty());
}

// The shell starts a long capture in the background and looks every 10 ms, at most 6000 times, for
// a first file in the folder; then it sends SIGTERM. The folder starts empty, so any name in it
// comes from the program.
TEST_F(CaptureFolder, ATerminatedCaptureRemovesItsTemporaryFiles) {
  // Terminated once its temporary files are there (exit code 3 if it ended first, 4 if none
  // came within a minute), so that their removal is what is checked.
  const std::string command =
      "cd '" + folder_.string() + "' && ('" + kProgram + "' -C '" + kImageFolder +
      "' -n 100000 -o out.gif --raw out.raw & pid=$!; tries=0; until [ -n \"$(ls -A)\" ]; do "
      "kill -0 $pid || exit 3; tries=$((tries + 1)); [ $tries -lt 6000 ] || exit 4; sleep 0.01; "
      "done; kill -TERM $pid; wait $pid) 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // The shell gives 128 plus the signal number for a child ended by a signal: 143 for SIGTERM,
  // which is 15. Codes 3 and 4 from the loop fail here, so a run that never reached the signal
  // cannot pass.
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  // Looked at after the shell's wait has returned, so the program has ended and has no removal
  // still to do.
  EXPECT_TRUE(FileNamesIn(folder_).empty());
}

}  // namespace
