// quillmere-make-images run on PNG pictures of every kind: the bytes the effect then reads
// from the files it writes, through the effect's own reader, and the ways a run is refused.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "effect/effect_state.h"
#include "png_fixture.h"
#include "tool_runs.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMaker = QUILLMERE_MAKE_IMAGES;

// A picture of four upright bands, each of one pixel value (`channels` samples).
PngPicture Bands(int width, int height, int colourType, int bitDepth,
                 const std::vector<std::vector<std::uint16_t>>& bands) {
  PngPicture picture{width, height, colourType, bitDepth, false, {}, {}, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto& value = bands[static_cast<std::size_t>(x * 4 / width)];
      picture.samples.insert(picture.samples.end(), value.begin(), value.end());
    }
  }
  return picture;
}

// What the effect should read from four bands of the given levels.
Bytes BandLevels(int width, int height, const std::vector<std::uint8_t>& levels) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(levels[static_cast<std::size_t>(x * 4 / width)]);
    }
  }
  return pixels;
}

// Grey (x + y) mod 256, every level at every place, so a pixel out of place shows.
Bytes Diagonal(int width, int height, int step = 1) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(static_cast<std::uint8_t>((x / step + y / step) % 256));
    }
  }
  return pixels;
}

PngPicture GreyPicture(int width, int height, const Bytes& pixels, bool interlaced = false) {
  PngPicture picture{width, height, PNG_COLOR_TYPE_GRAY, 8, interlaced, {}, {}, {}};
  picture.samples.assign(pixels.begin(), pixels.end());
  return picture;
}

struct PictureCase {
  const char* what;
  std::function<void(const fs::path&)> makePicture;  // writes the picture to the path
  std::string arguments;                             // "PICTURE" stands for its path
  int exitCode;
  const char* message;   // in standard error; "" for none
  const char* fileName;  // the file to read back; null when none must appear
  Bytes expected;
};

// A picture file for the table.
std::function<void(const fs::path&)> Png(PngPicture picture) {
  return [picture](const fs::path& path) { ASSERT_TRUE(WritePng(path.string(), picture)); };
}

std::function<void(const fs::path&)> Text(std::string text) {
  return [text](const fs::path& path) { std::ofstream(path) << text; };
}

constexpr int W = kScreenWidth;
constexpr int H = kScreenHeight;

std::vector<PictureCase> PictureCases() {
  PngPicture palette = Bands(W, H, PNG_COLOR_TYPE_PALETTE, 8, {{3}, {1}, {0}, {2}});
  // Entries in no order of brightness: the effect must get each one's grey, not its index.
  palette.paletteRgb = {255, 255, 255, 100, 100, 100, 255, 0, 0, 0, 0, 0};
  PngPicture paletteAlpha = Bands(W, H, PNG_COLOR_TYPE_PALETTE, 4, {{0}, {1}, {2}, {3}});
  paletteAlpha.paletteRgb = {255, 255, 255, 255, 255, 255, 200, 200, 200, 100, 100, 100};
  paletteAlpha.paletteAlpha = {0, 128, 255};  // entry 3 has none: opaque
  const Bytes whiteBand = [] {
    Bytes pixels(static_cast<std::size_t>(W * H), 0);
    std::fill(pixels.begin() + 120 * W, pixels.begin() + 360 * W, 255);
    return pixels;
  }();
  PngPicture cut = GreyPicture(W, H, Diagonal(W, H));

  return {
      {"grey, 8 bits", Png(GreyPicture(W, H, Diagonal(W, H))), "--relief PICTURE", 0, "",
       kReliefFileName, Diagonal(W, H)},
      {"grey, interlaced", Png(GreyPicture(W, H, Diagonal(W, H), true)), "--relief PICTURE", 0, "",
       kReliefFileName, Diagonal(W, H)},
      {"grey, 1 bit", Png(Bands(W, H, PNG_COLOR_TYPE_GRAY, 1, {{0}, {1}, {0}, {1}})),
       "--relief PICTURE", 0, "", kReliefFileName, BandLevels(W, H, {0, 255, 0, 255})},
      // 255 of 65535 is 0.99 of a level: rounded, not cut to the high byte.
      {"grey, 16 bits", Png(Bands(W, H, PNG_COLOR_TYPE_GRAY, 16, {{0}, {255}, {0x8080}, {65535}})),
       "--relief PICTURE", 0, "", kReliefFileName, BandLevels(W, H, {0, 1, 128, 255})},
      // 0.299 x 255 = 76.2, 0.587 x 255 = 149.7, 0.114 x 255 = 29.1, and 18.15.
      {"RGB, 8 bits",
       Png(Bands(W, H, PNG_COLOR_TYPE_RGB, 8,
                 {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}})),
       "--relief PICTURE", 0, "", kReliefFileName, BandLevels(W, H, {76, 150, 29, 18})},
      {"RGB, 16 bits",
       Png(Bands(W, H, PNG_COLOR_TYPE_RGB, 16,
                 {{65535, 0, 0}, {0, 65535, 0}, {0, 0, 65535}, {65535, 65535, 65535}})),
       "--relief PICTURE", 0, "", kReliefFileName, BandLevels(W, H, {76, 150, 29, 255})},
      {"palette", Png(palette), "--relief PICTURE", 0, "", kReliefFileName,
       BandLevels(W, H, {0, 100, 255, 76})},
      {"palette of 4 bits with transparency", Png(paletteAlpha), "--relief PICTURE", 0, "",
       kReliefFileName, BandLevels(W, H, {0, 128, 200, 100})},
      // Over black: 200 x 0, 200 x 1, 255 x 128/255, 100 x 51/255.
      {"grey with alpha",
       Png(Bands(W, H, PNG_COLOR_TYPE_GRAY_ALPHA, 8,
                 {{200, 0}, {200, 255}, {255, 128}, {100, 51}})),
       "--relief PICTURE", 0, "", kReliefFileName, BandLevels(W, H, {0, 200, 128, 20})},
      {"RGBA, 16 bits",
       Png(Bands(W, H, PNG_COLOR_TYPE_RGB_ALPHA, 16,
                 {{65535, 65535, 65535, 32768},
                  {65535, 0, 0, 65535},
                  {0, 0, 0, 0},
                  {65535, 65535, 65535, 0}})),
       "--relief PICTURE", 0, "", kReliefFileName, BandLevels(W, H, {128, 76, 0, 0})},
      {"the light image", Png(GreyPicture(400, 300, Diagonal(400, 300))), "--light PICTURE", 0, "",
       kSpriteFileName, Diagonal(400, 300)},
      {"wrong size",
       Png(GreyPicture(320, 120, Bytes(320 * 120, 255))),
       "--relief PICTURE",
       1,
       "is 320 x 120 pixels; the relief must be 640 x 480 (or give --fit",
       nullptr,
       {}},
      {"light of the relief's size",
       Png(GreyPicture(W, H, Diagonal(W, H))),
       "--light PICTURE",
       1,
       "the light image must be 400 x 300",
       nullptr,
       {}},
      // Twice as large across as down, so it fills the width: rows 120..359, centred.
      {"wrong size, fitted", Png(GreyPicture(320, 120, Bytes(320 * 120, 255))),
       "--fit --relief PICTURE", 0, "", kReliefFileName, whiteBand},
      // Each 2 x 2 block one level: shrunk to half, each block becomes its pixel.
      {"twice the size, fitted", Png(GreyPicture(2 * W, 2 * H, Diagonal(2 * W, 2 * H, 2))),
       "--fit --relief PICTURE", 0, "", kReliefFileName, Diagonal(W, H)},
      {"not a PNG",
       Text("P5 640 480 255\n"),
       "--relief PICTURE",
       1,
       "is not a PNG file",
       nullptr,
       {}},
      {"a PNG cut short",
       [cut](const fs::path& path) {
         ASSERT_TRUE(WritePng(path.string(), cut));
         fs::resize_file(path, fs::file_size(path) / 2);
       },
       "--relief PICTURE",
       1,
       "cannot read 'picture.png': the file ends before the picture does",
       nullptr,
       {}},
      // libpng would only say its header is invalid.
      {"wider than the tool reads",
       Png(GreyPicture(70000, 1, Bytes(70000, 255))),
       "--fit --relief PICTURE",
       1,
       "cannot read 'picture.png': 70000 x 1 pixels is more than this tool reads (at most 65535 "
       "pixels a side)",
       nullptr,
       {}},
      {"missing",
       nullptr,
       "--relief PICTURE",
       1,
       "cannot read 'picture.png': No such file",
       nullptr,
       {}},
  };
}

class MakeImages : public ToolFolder {};

TEST_F(MakeImages, PicturesBecomeTheBytesTheEffectReads) {
  for (const PictureCase& c : PictureCases()) {
    SCOPED_TRACE(c.what);
    const fs::path out = folder_ / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    // The other image is there already, so only the one asked for is written.
    for (const char* name : {kReliefFileName, kSpriteFileName}) {
      std::ofstream(out / name) << "before";
    }
    const fs::path picture = folder_ / "picture.png";
    fs::remove(picture);
    if (c.makePicture) {
      c.makePicture(picture);
    }
    std::string arguments = c.arguments;
    arguments.replace(arguments.find("PICTURE"), 7, "picture.png");
    const ProgramRun run = RunIn(folder_, kMaker, arguments + " -o out");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.error;
    if (*c.message == '\0') {
      EXPECT_EQ(run.error, "");
    } else {
      EXPECT_NE(run.error.find(c.message), std::string::npos) << run.error;
      EXPECT_EQ(run.error.find('\n'), run.error.size() - 1) << "one line: " << run.error;
    }
    for (const char* name : {kReliefFileName, kSpriteFileName}) {
      if (c.fileName == nullptr || std::string(name) != c.fileName) {
        EXPECT_EQ(ReadBytes(out / name), (Bytes{'b', 'e', 'f', 'o', 'r', 'e'})) << name;
      }
    }
    if (c.fileName != nullptr) {
      const EffectRead read =
          ReadAsTheEffectDoes(out / c.fileName, static_cast<int>(c.expected.size()));
      EXPECT_TRUE(read.pixels == c.expected);
      for (int i = 0; i < kPcxPaletteBytes; ++i) {
        ASSERT_EQ(read.palette[i], i / 3) << "the file's palette is a grey ramp";
      }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2)
        << "no temporary left behind";
  }
}

// A 16-bit RGBA picture, every pixel `level` in each colour and opaque, written a row at a time:
// it takes 8 bytes a pixel decoded, a little compressed.
void WriteUniformPicture(const fs::path& path, int width, int height, std::uint16_t level) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 16,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row;
  for (int x = 0; x < width; ++x) {
    for (std::uint16_t sample : {level, level, level, std::uint16_t{65535}}) {
      row.push_back(static_cast<png_byte>(sample >> 8));
      row.push_back(static_cast<png_byte>(sample & 0xFF));
    }
  }
  for (int y = 0; y < height; ++y) {
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// The tool under a limit on its memory (`ulimit -v`, in KiB), from the test's folder.
ProgramRun RunWithMemoryLimit(const fs::path& folder, long limitKib, const std::string& arguments) {
  return RunIn(folder, "/bin/sh",
               "-c 'ulimit -v " + std::to_string(limitKib) + " && exec \"$0\" \"$@\"' '" + kMaker +
                   "' " + arguments);
}

// A picture within the tool's 50 million pixels that takes 400 MB decoded: read a row at a time,
// it needs little more than its grey pixels (48 MB), and under a limit that leaves it less than
// that it says so, and leaves no file.
TEST_F(MakeImages, ALargePictureIsReadARowAtATimeAndTooLittleMemoryIsSaid) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not run under ulimit -v";
#endif
  WriteUniformPicture(folder_ / "large.png", 7071, 7071, 0x8080);
  fs::create_directories(folder_ / "out");

  ProgramRun run = RunWithMemoryLimit(folder_, 200000, "--fit --relief large.png -o out");
  EXPECT_EQ(run.exitCode, 0) << run.error;
  ASSERT_TRUE(fs::exists(folder_ / "out" / kReliefFileName)) << run.error;
  const EffectRead read = ReadAsTheEffectDoes(folder_ / "out" / kReliefFileName, W * H);
  EXPECT_EQ(read.pixels[static_cast<std::size_t>(H / 2 * W + W / 2)], 128);

  fs::remove_all(folder_ / "out");
  fs::create_directories(folder_ / "out");
  run = RunWithMemoryLimit(folder_, 40000, "--fit --relief large.png -o out");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.error,
            "quillmere-make-images: not enough memory to read 'large.png' (it needs about 48 "
            "MB)\n");
  EXPECT_TRUE(fs::is_empty(folder_ / "out")) << "no file, and no temporary, left";
}

}  // namespace
