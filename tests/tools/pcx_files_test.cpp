// The shared PCX writer and plain decoder: what the writer puts in a header and a stream, read
// back by the effect's reader, and the plain decoder against the run-length rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "effect/pcx_reader.h"
#include "tools/pcx_writer.h"
#include "tools/plain_pcx_decoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

int Word(const Bytes& file, int at) {
  return file[at] | (file[at + 1] << 8);
}

TEST(PcxWriter, HeaderSaysWhatAViewerNeeds) {
  PcxLayout layout;
  layout.width = 400;
  layout.height = 300;
  layout.bitsPerPixel = 1;
  layout.planes = 3;
  layout.bytesPerLine = 52;
  layout.version = 3;
  const Bytes lines(static_cast<std::size_t>(300 * 3 * 52), 7);
  const Bytes file = EncodePcxLines(layout, lines.data(), nullptr);
  EXPECT_EQ(file[0], 10);
  EXPECT_EQ(file[1], 3);
  EXPECT_EQ(file[2], 1);
  EXPECT_EQ(file[3], 1);
  EXPECT_EQ(file[65], 3);
  EXPECT_EQ(Word(file, 66), 52);
  EXPECT_EQ(Word(file, 4), 0);
  EXPECT_EQ(Word(file, 8), 399);
  EXPECT_EQ(Word(file, 10), 299);
  // 52 sevens a plane line: one run of 52; no palette asked for, so none follows.
  EXPECT_EQ(file.size(), static_cast<std::size_t>(kPcxHeaderBytes + 300 * 3 * 2));

  PaletteEntry grey[kPaletteSize];
  BuildGreyRamp(grey);
  const Bytes effectLayout = EncodePcx(lines.data(), 640, 2, grey);
  EXPECT_EQ(effectLayout[1], 5);
  EXPECT_EQ(effectLayout[3], 8);
  EXPECT_EQ(effectLayout[65], 1);
  EXPECT_EQ(Word(effectLayout, 66), 640);
  EXPECT_EQ(effectLayout[effectLayout.size() - 769], 0x0C);
  for (int i = 0; i < kPaletteSize; ++i) {
    const std::size_t at = effectLayout.size() - 768 + 3 * i;
    ASSERT_TRUE(effectLayout[at] == i && effectLayout[at + 1] == i && effectLayout[at + 2] == i);
  }
}

TEST(PcxWriter, RunsStopAtEveryRowEnd) {
  // 100 equal pixels a row code as a run of 63 and one of 37; carried across rows they would
  // code as fewer, longer-lived runs.
  const Bytes pixels(100 * 3, 5);
  PaletteEntry grey[kPaletteSize];
  BuildGreyRamp(grey);
  const Bytes file = EncodePcx(pixels.data(), 100, 3, grey);
  const Bytes stream(file.begin() + kPcxHeaderBytes, file.end() - 769);
  EXPECT_EQ(stream, (Bytes{0xFF, 5, 0xC0 | 37, 5, 0xFF, 5, 0xC0 | 37, 5, 0xFF, 5, 0xC0 | 37, 5}));
}

TEST(PcxWriter, TheEffectsReaderGetsThePixelsBack) {
  // Every value, values of 0xC0 and up alone (they need a pair), runs of every length up to
  // and past 63, and a run ending exactly at a row end.
  constexpr int kWidth = 640;
  constexpr int kHeight = 40;
  Bytes pixels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      pixels.push_back(
          static_cast<std::uint8_t>(y < 20 ? (x * 7 + y) % 256 : (x / ((y - 19) * 4)) % 3 + 190));
    }
  }
  PaletteEntry grey[kPaletteSize];
  BuildGreyRamp(grey);
  const std::string path =
      (std::filesystem::temp_directory_path() / "quillmere-pcx-writer-test.pcx").string();
  ASSERT_TRUE(WriteFileBytes(path, EncodePcx(pixels.data(), kWidth, kHeight, grey)));
  Bytes read(pixels.size());
  Bytes palette(kPcxPaletteBytes);
  EXPECT_EQ(LoadPcxImage(path.c_str(), read.data(), palette.data(), kWidth * kHeight),
            PcxResult::Ok);
  EXPECT_EQ(read, pixels);
  std::filesystem::remove(path);
}

TEST(PcxFileAround, PutsTheStreamBetweenHeaderAndPalette) {
  const Bytes file = PcxFileAround({1, 2, 3}, 0xEE);
  ASSERT_EQ(file.size(), static_cast<std::size_t>(kPcxHeaderBytes + 3 + kPcxPaletteBytes));
  EXPECT_EQ(file[0], 0xEE);
  EXPECT_EQ(file[127], 0xEE);
  EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 131), (Bytes{1, 2, 3}));
  EXPECT_EQ(Bytes(file.begin() + 131, file.end()), CountingPaletteBytes());
  EXPECT_EQ(CountingPaletteBytes()[300], 300 % 256);
}

struct PlainCase {
  const char* what;
  Bytes stream;
  int pixelCount;
  Bytes made;  // the pixels made, in order
};

TEST(PlainDecodePcx, FollowsTheRunLengthRules) {
  const Bytes sixtyThreeThrees(63, 3);
  const PlainCase cases[] = {
      {"literals one a byte", {0, 5, 191}, 3, {0, 5, 191}},
      {"193, 200 is one 200", {193, 200, 1}, 2, {200, 1}},
      {"192, 7 makes nothing", {192, 7, 4}, 1, {4}},
      {"255, 3 is 63 threes", {255, 3}, 63, sixtyThreeThrees},
      {"a run is cut at the count", {1, 0xC5, 9, 2}, 3, {1, 9, 9}},
      {"it stops at the count", {1, 2, 3, 4}, 2, {1, 2}},
      {"a run byte with no value", {1, 0xC3}, 4, {1}},
      {"an empty stream", {}, 4, {}},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes pixels;
    const std::int32_t made = PlainDecodePcx(c.stream, c.pixelCount, pixels);
    ASSERT_EQ(made, static_cast<std::int32_t>(c.made.size()));
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + made), c.made);
  }
}

}  // namespace
