// quillmere-make-images' command line: help, version, usage errors, the project's own
// pictures, and what happens to the other file when only one picture is given.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "effect/effect_state.h"
#include "png_fixture.h"
#include "tool_runs.h"
#include "tools/effect_images.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMaker = QUILLMERE_MAKE_IMAGES;

class MakeImagesCommandLine : public ToolFolder {};

// The usage rows all expect exit code 2, which sets them apart from a run that starts and then
// fails with 1, as the unwritable folder does further down. "-o here --help" shows that help wins
// over a valid option: it exits with 0 and no "here" folder appears.
TEST_F(MakeImagesCommandLine, HelpVersionAndUsageErrors) {
  const struct {
    const char* arguments;
    int exitCode;
    const char* out;    // at the start of standard output
    const char* error;  // in standard error
  } cases[] = {
      {"--help", 0, "Usage: quillmere-make-images", ""},
      {"-o here --help", 0, "Usage:", ""},
      {"--version", 0, "quillmere-make-images 1.", ""},
      {"--bogus", 2, "", "unknown option '--bogus'"},
      {"-o", 2, "", "option '-o' needs a value"},
      {"--relief ''", 2, "", "option '--relief' needs a value"},
      {"-o a -o b", 2, "", "option '-o' given twice"},
      {"a b", 2, "", "more than one output folder"},
      {"--fit", 2, "", "--fit scales your pictures"},
      {"--check . --relief x.png", 2, "", "--check takes no other option"},
      {"--check . -o out", 2, "", "--check takes no other option"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = RunIn(folder_, kMaker, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    // rfind with position 0 can match only at the very start, so this tests a prefix. The version
    // row thus pins "1." and leaves the rest of the number free.
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    EXPECT_NE(run.error.find(c.error), std::string::npos) << run.error;
    if (c.exitCode == 2) {
      EXPECT_NE(run.error.find("Try 'quillmere-make-images --help'"), std::string::npos);
    }
    // The cases share one folder, so a file left by one case would fail this check in the later
    // ones too.
    EXPECT_TRUE(fs::is_empty(folder_)) << "nothing written";
  }
}

TEST_F(MakeImagesCommandLine, WithNoPictureWritesTheProjectsOwnIntoTheFolderNamed) {
  // The tool does not create its output folder, so the test must; without this line the runs would
  // fail as "-o nowhere" does.
  fs::create_directory(folder_ / "out");
  // The second spelling runs over the files left by the first, so existing files must be no cause
  // for an error or a message.
  for (const char* arguments : {"-o out", "out"}) {
    SCOPED_TRACE(arguments);
    const ProgramRun run = RunIn(folder_, kMaker, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(run.out + run.error, "");
    EXPECT_TRUE(ReadAsTheEffectDoes(folder_ / "out" / kReliefFileName, kScreenPixels).pixels ==
                MakeReliefImage());
    EXPECT_TRUE(ReadAsTheEffectDoes(folder_ / "out" / kSpriteFileName, kSpritePixels).pixels ==
                MakeLightImage());
  }
  // With no arguments the working folder is the output folder. A count of 2 means both files were
  // replaced under their own names and nothing was left beside them.
  const ProgramRun here = RunIn(folder_ / "out", kMaker, "");
  EXPECT_EQ(here.exitCode, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "out"), fs::directory_iterator()), 2);
}

TEST_F(MakeImagesCommandLine, OnePictureSuppliesTheOtherFileOnlyWhenMissing) {
  PngPicture grey{kScreenWidth, kScreenHeight, PNG_COLOR_TYPE_GRAY, 8, false, {}, {}, {}};
  // One sample a pixel at exactly the relief's size, so the run needs no --fit.
  grey.samples.assign(kScreenPixels, 77);
  ASSERT_TRUE(WritePng((folder_ / "logo.png").string(), grey));

  fs::create_directory(folder_ / "fresh");
  const ProgramRun fresh = RunIn(folder_, kMaker, "--relief logo.png -o fresh");
  EXPECT_EQ(fresh.exitCode, 0) << fresh.error;
  EXPECT_EQ(fresh.out,
            "fresh/bump.pcx: from logo.png\n"
            "fresh/BUMPMAP.PCX: the project's own light image, as there was none\n");
  EXPECT_TRUE(ReadAsTheEffectDoes(folder_ / "fresh" / kSpriteFileName, kSpritePixels).pixels ==
              MakeLightImage());

  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // tool runs. "mine" is no PCX file, which shows that a file's presence alone keeps it, whatever
  // it holds.
  std::ofstream(folder_ / "fresh" / kSpriteFileName) << "mine";
  const ProgramRun again = RunIn(folder_, kMaker, "--relief logo.png -o fresh");
  EXPECT_EQ(again.exitCode, 0) << again.error;
  // bump.pcx is replaced although it exists, because a picture was given for it; the light image
  // left alone gets no line.
  EXPECT_EQ(again.out, "fresh/bump.pcx: from logo.png\n");
  EXPECT_EQ(ReadBytes(folder_ / "fresh" / kSpriteFileName), (Bytes{'m', 'i', 'n', 'e'}));
}

TEST_F(MakeImagesCommandLine, AFolderThatCannotTakeTheFilesIsNamed) {
  const ProgramRun run = RunIn(folder_, kMaker, "-o nowhere");
  EXPECT_EQ(run.exitCode, 1);
  // The message must name the file that could not be written, and the empty folder below shows
  // that "nowhere" was not created on the way.
  EXPECT_NE(run.error.find("nowhere/bump.pcx"), std::string::npos) << run.error;
  EXPECT_TRUE(fs::is_empty(folder_));
}

}  // namespace
