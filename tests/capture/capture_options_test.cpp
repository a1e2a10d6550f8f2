// The command lines the tool accepts and what it makes of them. Refused command lines are tested
// through the program itself, with their exit code, in capture_program_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_options.h"

namespace {

// Puts a program name in front, as main would receive it, because the parser is handed the whole
// argument array. The vector is taken by value so that it can be changed here.
CaptureOptionsResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "quillmere-capture");
  return ParseCaptureOptions(static_cast<int>(args.size()), args.data());
}

TEST(CaptureOptions, DefaultsAreAHundredFramesFromTheCurrentFolder) {
  // An output has to be named, or the command line is refused with "nothing to write"; "-" is the
  // smallest one that leaves the other options at their defaults.
  const CaptureOptionsResult parsed = Parse({"--raw", "-"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.frameCount, 100);
  EXPECT_EQ(parsed.options.folder, ".");
  EXPECT_EQ(parsed.options.rawPath, "-");
  EXPECT_EQ(parsed.options.imageFormat, ImageFormat::None);
  EXPECT_EQ(parsed.options.frameInterval, 1);
  EXPECT_FALSE(parsed.options.halfSize);
}

// A command line and the two values expected from it.
struct IntervalCase {
  std::vector<const char*> args;
  int frameInterval;
  bool halfSize;
};

// --every may come before or after -n; it is checked against the count once both are read.
TEST(CaptureOptions, ReadsTheIntervalAndHalfSize) {
  // The edges that must still pass: an interval equal to the count (150 of 150 keeps one frame), a
  // single frame with the interval left at 1, and the largest count and interval together, 100000
  // and 1000.
  const IntervalCase cases[] = {
      {{"--every", "2", "-n", "150", "--half", "-o", "a.gif"}, 2, true},
      {{"-n", "150", "--every", "150", "-o", "a.gif"}, 150, false},
      {{"--half", "-n", "1", "-o", "a.png"}, 1, true},
      {{"-n", "100000", "--every", "1000", "--raw", "-"}, 1000, false},
  };
  for (const IntervalCase& c : cases) {
    const CaptureOptionsResult parsed = Parse(c.args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.frameInterval, c.frameInterval);
    EXPECT_EQ(parsed.options.halfSize, c.halfSize);
  }
}

TEST(CaptureOptions, ReadsEveryOptionAndTellsTheFormatFromTheExtension) {
  // "Out.GIF" shows that the extension is matched whatever its case, while the path keeps its
  // spelling.
  const CaptureOptionsResult parsed =
      Parse({"-n", "100000", "-C", "images", "-o", "Out.GIF", "--raw", "frames.raw"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.frameCount, 100000);
  EXPECT_EQ(parsed.options.folder, "images");
  EXPECT_EQ(parsed.options.imagePath, "Out.GIF");
  EXPECT_EQ(parsed.options.imageFormat, ImageFormat::Gif);
  EXPECT_EQ(parsed.options.rawPath, "frames.raw");

  EXPECT_EQ(Parse({"-n", "1", "-o", "still.png"}).options.imageFormat, ImageFormat::Png);
}

TEST(CaptureOptions, HelpAndVersionNeedNoOutput) {
  EXPECT_TRUE(Parse({"--help"}).options.showHelp);
  // Help wins over the unknown option that follows it, so a user who asks for help is not answered
  // with an error.
  EXPECT_TRUE(Parse({"-n", "5", "--help", "--bogus"}).options.showHelp);
  EXPECT_TRUE(Parse({"--version"}).options.showVersion);
  EXPECT_EQ(CaptureVersionText(), "quillmere-capture 1.0.0");
}

// The image and the raw frames would each need the file for themselves, so one name for both is an
// error of the command line.
TEST(CaptureOptions, RefusesTheSameFileForBothOutputs) {
  EXPECT_FALSE(Parse({"-o", "x.gif", "--raw", "x.gif"}).ok());
}

}  // namespace
