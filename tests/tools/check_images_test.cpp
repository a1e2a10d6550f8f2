// quillmere-make-images --check on PCX files made the ways other programs make them: the
// line it gives each file and its exit code. Also the capture tool's warnings from the same
// judgement, which never stop it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "effect/effect_state.h"
#include "effect/lighting_palette.h"
#include "tool_runs.h"
#include "tools/effect_images.h"
#include "tools/pcx_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMaker = QUILLMERE_MAKE_IMAGES;
constexpr int W = kScreenWidth;
constexpr int H = kScreenHeight;

Bytes GreyRampFile(const Bytes& pixels, int width, int height) {
  PaletteEntry grey[kPaletteSize];
  BuildGreyRamp(grey);
  return EncodePcx(pixels.data(), width, height, grey);
}

const Bytes& Relief() {
  static const Bytes relief = MakeReliefImage();
  return relief;
}

// The relief written with each scan line as three planes, red, green and blue, as an image
// editor writes a grey picture.
Bytes ThreePlanes() {
  Bytes lines;
  for (int y = 0; y < H; ++y) {
    for (int plane = 0; plane < 3; ++plane) {
      lines.insert(lines.end(), Relief().begin() + y * W, Relief().begin() + (y + 1) * W);
    }
  }
  PcxLayout layout;
  layout.width = W;
  layout.height = H;
  layout.planes = 3;
  return EncodePcxLines(layout, lines.data(), nullptr);
}

// One bit a pixel, 80 bytes a line: a black and white picture.
Bytes OneBit() {
  Bytes lines(static_cast<std::size_t>(80 * H), 0xF0);
  PcxLayout layout;
  layout.width = W;
  layout.height = H;
  layout.bitsPerPixel = 1;
  layout.bytesPerLine = 80;
  PaletteEntry grey[kPaletteSize];
  BuildGreyRamp(grey);
  return EncodePcxLines(layout, lines.data(), grey);
}

// Lines padded to 642 bytes, as writers that round lines up to a multiple of some size do.
Bytes PaddedLines() {
  Bytes lines;
  for (int y = 0; y < H; ++y) {
    lines.insert(lines.end(), Relief().begin() + y * W, Relief().begin() + (y + 1) * W);
    lines.insert(lines.end(), {0, 0});
  }
  PcxLayout layout;
  layout.width = W;
  layout.height = H;
  layout.bytesPerLine = W + 2;
  PaletteEntry grey[kPaletteSize];
  BuildGreyRamp(grey);
  return EncodePcxLines(layout, lines.data(), grey);
}

// The palette of a paint program: the greys are all there, in another order.
Bytes ShuffledPalette(const Bytes& pixels, int width, int height) {
  PaletteEntry grey[kPaletteSize];
  BuildGreyRamp(grey);
  std::reverse(grey + 10, grey + 200);
  return EncodePcx(pixels.data(), width, height, grey);
}

Bytes CutShort() {
  Bytes file = GreyRampFile(Relief(), W, H);
  file.erase(file.begin() + kPcxHeaderBytes + 1000, file.end() - 769);
  return file;
}

Bytes WithVersion(Bytes file, std::uint8_t version) {
  file[1] = version;
  return file;
}

struct CheckCase {
  const char* what;
  const char* fileName;                  // the file spoilt; the other is the tool's own
  std::function<Bytes()> file;           // null: the file is missing
  std::vector<const char*> reliefWords;  // in bump.pcx's line
  std::vector<const char*> lightWords;   // in BUMPMAP.PCX's line
  int exitCode;
};

class CheckImages : public ToolFolder {
 protected:
  // The folder holds the tool's own two files, as the build makes them.
  void WriteOwnFiles() { ASSERT_EQ(RunIn(folder_, kMaker, "-o .").exitCode, 0); }
};

TEST_F(CheckImages, OneLineAFileAndAnExitCode) {
  const CheckCase cases[] = {
      {"the tool's own",
       nullptr,
       nullptr,
       {"bump.pcx: right: 640 x 480", "as drawn"},
       {"BUMPMAP.PCX: right: 400 x 300", "as drawn"},
       0},
      {"grey ramp",
       kReliefFileName,
       [] { return GreyRampFile(Relief(), W, H); },
       {"right", "a grey ramp palette"},
       {"right"},
       0},
      {"three planes",
       kReliefFileName,
       ThreePlanes,
       {"bump.pcx: wrong: 3 colour planes", "sheared", "quillmere-make-images --relief"},
       {"right"},
       1},
      {"1 bit", kReliefFileName, OneBit, {"wrong: 1 bit a pixel", "garbled"}, {"right"}, 1},
      {"padded lines",
       kReliefFileName,
       PaddedLines,
       {"wrong: 642 bytes per line for 640 pixels", "sheared"},
       {"right"},
       1},
      {"shuffled palette",
       kReliefFileName,
       [] { return ShuffledPalette(Relief(), W, H); },
       {"wrong: the palette is not a grey ramp: heights are palette positions, not grey levels"},
       {"right"},
       1},
      {"shuffled light palette",
       kSpriteFileName,
       [] { return ShuffledPalette(MakeLightImage(), 400, 300); },
       {"right"},
       {"BUMPMAP.PCX: wrong:", "light levels are palette positions", "--light"},
       1},
      {"too short",
       kReliefFileName,
       CutShort,
       {"wrong: too short: the image data ends", "will not start"},
       {"right"},
       1},
      {"shorter than a header",
       kSpriteFileName,
       [] { return Bytes(100, 10); },
       {"right"},
       {"wrong: too short: 100 bytes"},
       1},
      {"wrong size",
       kReliefFileName,
       [] { return GreyRampFile(Bytes(800 * 600, 9), 800, 600); },
       {"wrong: 800 x 600 pixels: the effect reads 640 x 480"},
       {"right"},
       1},
      {"version 3",
       kReliefFileName,
       [] { return WithVersion(GreyRampFile(Relief(), W, H), 3); },
       {"wrong: version 3"},
       {"right"},
       1},
      {"no palette marker",
       kReliefFileName,
       [] {
         Bytes file = GreyRampFile(Relief(), W, H);
         file[file.size() - 769] = 0;
         return file;
       },
       {"wrong: no 256-colour palette at the end"},
       {"right"},
       1},
      {"a PNG under the name",
       kReliefFileName,
       [] { return Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10}; },
       {"wrong: a PNG file"},
       {"right"},
       1},
      {"missing", kSpriteFileName, nullptr, {"right"}, {"BUMPMAP.PCX: wrong: cannot be opened"}, 1},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteOwnFiles();
    if (c.fileName != nullptr) {
      fs::remove(folder_ / c.fileName);
      if (c.file) {
        ASSERT_TRUE(WriteFileBytes((folder_ / c.fileName).string(), c.file()));
      }
    }
    const Bytes before = ReadBytes(folder_ / kReliefFileName);
    const ProgramRun run = RunIn(folder_, kMaker, "--check " + folder_.string());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_EQ(run.error, "");
    const std::size_t lineEnd = run.out.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << run.out;
    const std::string reliefLine = run.out.substr(0, lineEnd);
    const std::string lightLine = run.out.substr(lineEnd + 1);
    EXPECT_EQ(std::count(lightLine.begin(), lightLine.end(), '\n'), 1) << run.out;
    for (const char* word : c.reliefWords) {
      EXPECT_NE(reliefLine.find(word), std::string::npos) << word << " in: " << reliefLine;
    }
    for (const char* word : c.lightWords) {
      EXPECT_NE(lightLine.find(word), std::string::npos) << word << " in: " << lightLine;
    }
    EXPECT_EQ(ReadBytes(folder_ / kReliefFileName), before) << "the check changes nothing";
  }
}

#ifdef QUILLMERE_CAPTURE
TEST_F(CheckImages, CaptureWarnsOfAFileItWillShowSheared) {
  WriteOwnFiles();
  ASSERT_TRUE(WriteFileBytes((folder_ / kReliefFileName).string(), ThreePlanes()));
  const ProgramRun run = RunIn(folder_, QUILLMERE_CAPTURE, "-n 2 --raw frames.raw");
  EXPECT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(run.error.rfind("quillmere-capture: warning: bump.pcx: 3 colour planes", 0), 0u)
      << run.error;
  EXPECT_EQ(fs::file_size(folder_ / "frames.raw"), 2u * kScreenPixels);

  // A file the effect cannot read is left to the effect's own message, with no warning.
  ASSERT_TRUE(WriteFileBytes((folder_ / kReliefFileName).string(), CutShort()));
  const ProgramRun refused = RunIn(folder_, QUILLMERE_CAPTURE, "-n 2 --raw frames.raw");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.error.find("warning"), std::string::npos) << refused.error;
}
#endif

}  // namespace
