/*
 * Writes small and very large PCX files to a temporary folder and checks the pixels, palette and
 * result that LoadPcxImage gives back. Expected pixels are listed by hand for short streams and
 * come from the plain decoder for long random ones. The short streams also go straight to
 * DecodePcxStream and through PlainLoadPcxImage, so three decoders must agree. Buffers are
 * prefilled with 0xCD where a test has to see which bytes were written.
 */
#include "effect/pcx_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_images.h"
#include "tools/pcx_writer.h"
#include "tools/plain_pcx_decoder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A folder of its own for each test's files, removed afterwards.
class PcxFiles : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() /
        ("quillmere-pcx-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left. The test's name in the path keeps tests
    // running side by side out of each other's files.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Write(const Bytes& bytes, const std::string& name = "image.pcx") {
    const fs::path path = folder_ / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a caller opens it. A second Write under the same name replaces the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  fs::path folder_;
};

// A header of 0xEE (never read), the stream, and a palette of 0, 1, 2, ... 255, 0, 1, ...
Bytes PcxFile(const Bytes& stream) {
  return PcxFileAround(stream, 0xEE);
}

struct DecodeCase {
  const char* name;
  Bytes stream;
  int pixelCount;
  Bytes pixels;  // what lands, then the guard bytes stay 0xCD
  PcxResult result;
};

Bytes Repeat(int count, std::uint8_t value) {
  // The parentheses matter: braces would be read as a list of two bytes.
  return Bytes(static_cast<std::size_t>(count), value);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

TEST_F(PcxFiles, DecodesRunsAndLiterals) {
  // A byte from 192 up is a run: its low six bits are the count and the next byte is the value. So
  // 193, 200 writes one 200, the way to store a value above 191, and 0xC0 | 20 asks for twenty
  // pixels, of which four fit when two of six are already written.
  const DecodeCase cases[] = {
      {"literals", {0, 1, 100, 191}, 4, {0, 1, 100, 191}, PcxResult::Ok},
      {"pair 193 writes one pixel", {193, 200, 5}, 2, {200, 5}, PcxResult::Ok},
      {"zero run writes nothing", {192, 7, 9, 8}, 2, {9, 8}, PcxResult::Ok},
      {"63-run", {255, 3, 4}, 64, Join({Repeat(63, 3), {4}}), PcxResult::Ok},
      {"stops at the count", {1, 2, 3, 4, 5}, 3, {1, 2, 3}, PcxResult::Ok},
      {"run cut at the count", {1, 2, 0xC0 | 20, 9}, 6, {1, 2, 9, 9, 9, 9}, PcxResult::Ok},
      {"only zero runs", {192, 1, 192, 2, 192, 3}, 2, {}, PcxResult::StreamEnded},
      {"stream cut short", {1, 2}, 4, {1, 2}, PcxResult::StreamEnded},
      {"run byte last", {1, 0xC5}, 4, {1}, PcxResult::StreamEnded},
      {"no stream at all", {}, 4, {}, PcxResult::StreamEnded},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes pixels(static_cast<std::size_t>(c.pixelCount) + 16, 0xCD);
    Bytes palette(kPcxPaletteBytes + 16, 0xCD);
    EXPECT_EQ(
        LoadPcxImage(Write(PcxFile(c.stream)).c_str(), pixels.data(), palette.data(), c.pixelCount),
        c.result);
    // Compares the listed pixels only; after StreamEnded the rest up to pixelCount may hold
    // anything.
    EXPECT_TRUE(std::equal(c.pixels.begin(), c.pixels.end(), pixels.begin()));
    for (std::size_t i = static_cast<std::size_t>(c.pixelCount); i < pixels.size(); ++i) {
      ASSERT_EQ(pixels[i], 0xCD) << "written past the image at " << i;
    }
    for (std::size_t i = kPcxPaletteBytes; i < palette.size(); ++i) {
      ASSERT_EQ(palette[i], 0xCD) << "written past the palette at " << i;
    }
    // The memory decoder agrees with the file reader.
    Bytes direct(static_cast<std::size_t>(c.pixelCount), 0xCD);
    // Takes the bare stream, without header or palette, and returns how many pixels it made; fewer
    // than pixelCount corresponds to StreamEnded.
    const std::int32_t made =
        DecodePcxStream(c.stream.data(), c.stream.size(), direct.data(), c.pixelCount);
    EXPECT_EQ(made == c.pixelCount, c.result == PcxResult::Ok);
    EXPECT_TRUE(std::equal(direct.begin(), direct.begin() + made, pixels.begin()));
    // So does the plain decoder the fuzzers and the benchmark hold the reader to.
    Bytes plain(static_cast<std::size_t>(c.pixelCount) + 16, 0xCD);
    Bytes plainPalette(kPcxPaletteBytes);
    EXPECT_EQ(PlainLoadPcxImage(Write(PcxFile(c.stream)).c_str(), plain.data(), plainPalette.data(),
                                c.pixelCount),
              c.result);
    EXPECT_TRUE(std::equal(c.pixels.begin(), c.pixels.end(), plain.begin()));
    // The two palettes start with different fills, 0 and 0xCD, so a byte that neither reader wrote
    // would differ. This holds for the StreamEnded cases too: the palette is delivered even when
    // the pixels run out.
    EXPECT_TRUE(std::equal(plainPalette.begin(), plainPalette.end(), palette.begin()));
  }
}

TEST_F(PcxFiles, RunsCarryAcrossRowEnds) {
  // Two 640-pixel rows; a run of 5 starts two pixels before the end of the first.
  const Bytes stream = Join({Repeat(638, 10), {0xC5, 77}, Repeat(637, 20)});
  Bytes pixels(1280);
  Bytes palette(kPcxPaletteBytes);
  ASSERT_EQ(LoadPcxImage(Write(PcxFile(stream)).c_str(), pixels.data(), palette.data(), 1280),
            PcxResult::Ok);
  // 638 + 5 + 637 is exactly 1280. The run covers pixels 638 to 642, the last two of the first row
  // and the first three of the second.
  EXPECT_EQ(pixels[637], 10);
  for (int p = 638; p < 643; ++p) {
    EXPECT_EQ(pixels[p], 77) << p;
  }
  EXPECT_EQ(pixels[643], 20);
}

TEST_F(PcxFiles, RunsCarryAcrossTheReadersChunks) {
  // Long enough to be read in several pieces, with runs at every offset.
  Bytes stream(420000);
  FillRandom(stream, 1);
  constexpr std::int32_t count = 300000;
  Bytes expected;
  // Confirms that the random stream really yields all 300000 pixels, so that Ok is the right
  // result to expect below. A run's count and value bytes may fall into different chunks, which is
  // where a reader could lose its place.
  ASSERT_EQ(PlainDecodePcx(stream, count, expected), count);
  Bytes pixels(expected.size());
  Bytes palette(kPcxPaletteBytes);
  ASSERT_EQ(LoadPcxImage(Write(PcxFile(stream)).c_str(), pixels.data(), palette.data(), count),
            PcxResult::Ok);
  EXPECT_TRUE(pixels == expected);
}

TEST_F(PcxFiles, PaletteComesFromTheEndWhateverTheHeaderSays) {
  Bytes file = PcxFile({1, 2, 3});
  file[1] = 3;  // a version without a palette
  Bytes pixels(3);
  Bytes palette(kPcxPaletteBytes);
  ASSERT_EQ(LoadPcxImage(Write(file).c_str(), pixels.data(), palette.data(), 3), PcxResult::Ok);
  for (int i = 0; i < kPcxPaletteBytes; ++i) {
    ASSERT_EQ(palette[i], static_cast<std::uint8_t>(i));
  }
}

TEST_F(PcxFiles, ReadsFilesPastTwoAndFourGibibytes) {
  // The image's stream, then a sparse gap of zeros, then a palette of its own at the very end:
  // sizes a 32-bit offset cannot hold, or holds only as a wrong, smaller one.
  constexpr std::int32_t count = 120000;
  Bytes stream(150000);
  FillRandom(stream, 2);
  Bytes expected;
  ASSERT_EQ(PlainDecodePcx(stream, count, expected), count);
  Bytes endPalette(kPcxPaletteBytes);
  FillRandom(endPalette, 3);
  constexpr std::uintmax_t kGiB = std::uintmax_t{1} << 30;
  for (const std::uintmax_t size : {3 * kGiB, 4 * kGiB + 1000, 5 * kGiB}) {
    SCOPED_TRACE(size);
    const std::string name = Write(PcxFileAround(stream, 0xEE));
    // Growing the file fills it with zeros, and the append then brings it to exactly size. The
    // palette PcxFileAround wrote now lies in the middle and must not be picked up. Cut to 32
    // bits, 4 GiB + 1000 becomes 1000, which would pass as a valid short file with its palette at
    // offset 232.
    fs::resize_file(name, size - kPcxPaletteBytes);
    std::ofstream(name, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(endPalette.data()), kPcxPaletteBytes);
    ASSERT_EQ(fs::file_size(name), size);
    Bytes pixels(count);
    Bytes palette(kPcxPaletteBytes);
    ASSERT_EQ(LoadPcxImage(name.c_str(), pixels.data(), palette.data(), count), PcxResult::Ok);
    EXPECT_TRUE(pixels == expected);
    EXPECT_TRUE(palette == endPalette);
    fs::remove(name);
  }
}

// The 128-byte header and 768-byte palette make 896 the shortest length accepted. At that length
// the stream is empty, so the result changes from TooShort to StreamEnded.
TEST_F(PcxFiles, ReportsFilesItCannotRead) {
  const struct {
    const char* name;
    std::size_t size;
    PcxResult result;
  } cases[] = {
      {"empty", 0, PcxResult::TooShort},       {"one byte", 1, PcxResult::TooShort},
      {"767 bytes", 767, PcxResult::TooShort}, {"768 bytes", 768, PcxResult::TooShort},
      {"895 bytes", 895, PcxResult::TooShort}, {"header and palette", 896, PcxResult::StreamEnded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes pixels(4, 0xCD);
    Bytes palette(kPcxPaletteBytes, 0xCD);
    EXPECT_EQ(LoadPcxImage(Write(Bytes(c.size, 5)).c_str(), pixels.data(), palette.data(), 4),
              c.result);
  }
  Bytes pixels(4);
  Bytes palette(kPcxPaletteBytes);
  EXPECT_EQ(LoadPcxImage((folder_ / "missing.pcx").c_str(), pixels.data(), palette.data(), 4),
            PcxResult::CannotOpen);
  // Some platforms let a folder be opened and fail only on reading; it must still be reported as
  // CannotOpen.
  fs::create_directory(folder_ / "folder.pcx");
  EXPECT_EQ(LoadPcxImage((folder_ / "folder.pcx").c_str(), pixels.data(), palette.data(), 4),
            PcxResult::CannotOpen);
}

TEST(PcxResult, EveryResultHasADescription) {
  // The list is kept by hand, so a new PcxResult value has to be added here to be covered.
  for (PcxResult result :
       {PcxResult::Ok, PcxResult::CannotOpen, PcxResult::TooShort, PcxResult::StreamEnded}) {
    EXPECT_GT(std::string(DescribePcxResult(result)).size(), 5u);
  }
}

}  // namespace
