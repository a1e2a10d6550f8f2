// The bad-file table through the effect's start-up: each row spoils one of the two images (the
// other stays good) and start-up either goes on with a complete image or names the file and
// the problem.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "bad_image_files.h"
#include "effect/effect_state.h"
#include "tools/effect_images.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFortyMegabytes = 40u * 1024 * 1024;

struct BadFileRow {
  const char* name;
  // Replaces the good image at `file`, whose picture has `pixelCount` pixels.
  void (*spoil)(const fs::path& file, std::size_t pixelCount);
  PcxResult expected;
  // For rows that start: the picture the image must hold.
  Bytes (*picture)(const Bytes& good, std::size_t pixelCount);
};

Bytes Concatenated(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const BadFileRow kRows[] = {
    {"Missing", [](const fs::path& file, std::size_t) { fs::remove(file); }, PcxResult::CannotOpen,
     nullptr},
    {"DirectoryInItsPlace",
     [](const fs::path& file, std::size_t) {
       fs::remove(file);
       fs::create_directory(file);
     },
     PcxResult::CannotOpen, nullptr},
    // A reader that opened it would wait for a writer for ever.
    {"PipeInItsPlace",
     [](const fs::path& file, std::size_t) {
       fs::remove(file);
       ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
     },
     PcxResult::CannotOpen, nullptr},
    {"LinkToNothing",
     [](const fs::path& file, std::size_t) {
       fs::remove(file);
       fs::create_symlink("nowhere.pcx", file);
     },
     PcxResult::CannotOpen, nullptr},
    {"Empty", [](const fs::path& file, std::size_t) { WriteBytes(file, {}); }, PcxResult::TooShort,
     nullptr},
    {"OneByte", [](const fs::path& file, std::size_t) { WriteBytes(file, {0x0A}); },
     PcxResult::TooShort, nullptr},
    {"767Bytes", [](const fs::path& file, std::size_t) { WriteBytes(file, Bytes(767, 1)); },
     PcxResult::TooShort, nullptr},
    {"768Bytes", [](const fs::path& file, std::size_t) { WriteBytes(file, Bytes(768, 1)); },
     PcxResult::TooShort, nullptr},
    {"HeaderAndPaletteOnly",
     [](const fs::path& file, std::size_t) { WriteBytes(file, PcxAround({})); },
     PcxResult::StreamEnded, nullptr},
    {"StreamCutOffHalfWay",
     [](const fs::path& file, std::size_t) {
       const Bytes good = GoodImageFile(file.filename().string());
       const Bytes stream = StreamOf(good);
       WriteBytes(file, PcxAround(Bytes(stream.begin(), stream.begin() + stream.size() / 2)));
     },
     PcxResult::StreamEnded, nullptr},
    // One pixel short, and the run's value would be the palette's first byte.
    {"RunByteLastInStream",
     [](const fs::path& file, std::size_t pixelCount) {
       WriteBytes(file, PcxAround(Concatenated(Literals(pixelCount - 1), {0xC1})));
     },
     PcxResult::StreamEnded, nullptr},
    {"OnlyZeroLengthRuns",
     [](const fs::path& file, std::size_t pixelCount) {
       Bytes stream;
       for (std::size_t i = 0; i < pixelCount; ++i) {
         stream.insert(stream.end(), {0xC0, static_cast<std::uint8_t>(i)});
       }
       WriteBytes(file, PcxAround(stream));
     },
     PcxResult::StreamEnded, nullptr},
    // A run of 63 begun 10 pixels before the end: the image is complete, the run cut.
    {"RunCrossesTheEnd",
     [](const fs::path& file, std::size_t pixelCount) {
       WriteBytes(file, PcxAround(Concatenated(Literals(pixelCount - 10), {0xFF, 77, 5, 6})));
     },
     PcxResult::Ok,
     [](const Bytes&, std::size_t pixelCount) {
       return Concatenated(Literals(pixelCount - 10), Bytes(10, 77));
     }},
    {"FortyMegabytesOfLiterals",
     [](const fs::path& file, std::size_t) {
       WriteBytes(file, PcxAround(Literals(kFortyMegabytes)));
     },
     PcxResult::Ok, [](const Bytes&, std::size_t pixelCount) { return Literals(pixelCount); }},
    {"LinkToTheImage",
     [](const fs::path& file, std::size_t) {
       fs::rename(file, file.parent_path() / "real.pcx");
       fs::create_symlink("real.pcx", file);
     },
     PcxResult::Ok, [](const Bytes& good, std::size_t) { return good; }},
    // Root reads it anyway: the test then starts as another user.
    {"Unreadable",
     [](const fs::path& file, std::size_t) { fs::permissions(file, fs::perms::none); },
     PcxResult::CannotOpen, nullptr},
};

bool Readable(const fs::path& file) {
  std::FILE* opened = std::fopen(file.c_str(), "rb");
  if (opened != nullptr) {
    std::fclose(opened);
  }
  return opened != nullptr;
}

// How a start-up in a child process went, as its exit code: 10 + the result for the relief,
// 20 + the result for the light image, 0 when it started.
int ChildExitCode(const char* fileName, PcxResult result) {
  if (fileName == nullptr) {
    return 0;
  }
  return (std::string(fileName) == kReliefFileName ? 10 : 20) + static_cast<int>(result);
}

constexpr int kCannotBecomeNobody = 100;
constexpr uid_t kNobody = 65534;

// Runs the start-up from `folder` in a child process of user and group nobody; returns the
// child's exit code (ChildExitCode), or kCannotBecomeNobody.
int StartAsNobody(const fs::path& folder) {
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  const pid_t child = fork();
  if (child < 0) {
    return kCannotBecomeNobody;
  }
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      _exit(kCannotBecomeNobody);
    }
    auto state = std::make_unique<EffectState>();
    const EffectStartResult started = StartEffect(*state, folder.string());
    _exit(ChildExitCode(started.fileName, started.result));
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return kCannotBecomeNobody;
  }
  return WEXITSTATUS(status);
}

struct SpoiltImage {
  const char* fileName;
  std::size_t pixelCount;
};

const SpoiltImage kImages[] = {
    {kReliefFileName, kScreenPixels},
    {kSpriteFileName, kSpritePixels},
};

void PrintTo(const BadFileRow& row, std::ostream* out) {
  *out << row.name;
}

void PrintTo(const SpoiltImage& image, std::ostream* out) {
  *out << image.fileName;
}

class BadFileTest : public ::testing::TestWithParam<std::tuple<BadFileRow, SpoiltImage>> {};

TEST_P(BadFileTest, StartsWithACompleteImageOrNamesTheFileAndTheProblem) {
  const auto& [row, image] = GetParam();
  const bool spoilsRelief = std::string(image.fileName) == kReliefFileName;
  const Bytes goodRelief = MakeReliefImage();
  const Bytes goodLight = MakeLightImage();
  ImageFolder folder;
  const fs::path file = folder.path() / image.fileName;
  row.spoil(file, image.pixelCount);
  if (row.expected == PcxResult::CannotOpen && fs::is_regular_file(file) && Readable(file)) {
    // Permissions do not stop root; a child process that has given up root shows the row.
    const int childResult = StartAsNobody(folder.path());
    if (childResult == kCannotBecomeNobody) {
      GTEST_SKIP() << image.fileName << " stays readable whatever its permissions (the tests "
                   << "run as root) and no process of another user can be had";
    }
    EXPECT_EQ(childResult, ChildExitCode(image.fileName, PcxResult::CannotOpen));
    return;
  }

  auto state = std::make_unique<EffectState>();
  const EffectStartResult started = StartEffect(*state, folder.path().string());

  if (row.expected != PcxResult::Ok) {
    ASSERT_FALSE(started.ok());
    EXPECT_STREQ(started.fileName, image.fileName);
    EXPECT_EQ(started.result, row.expected) << DescribeStartFailure(started);
    const std::string message = DescribeStartFailure(started);
    EXPECT_NE(message.find(image.fileName), std::string::npos) << message;
    EXPECT_NE(message.find(DescribePcxResult(row.expected)), std::string::npos) << message;
    return;
  }

  ASSERT_TRUE(started.ok()) << DescribeStartFailure(started);
  const Bytes expectedRelief =
      spoilsRelief ? row.picture(goodRelief, image.pixelCount) : goodRelief;
  const Bytes expectedLight = spoilsRelief ? goodLight : row.picture(goodLight, image.pixelCount);
  EXPECT_TRUE(std::equal(state->ReliefMap.begin(), state->ReliefMap.end(), expectedRelief.begin(),
                         expectedRelief.end()));
  EXPECT_TRUE(std::equal(state->LightSprite.begin(), state->LightSprite.end(),
                         expectedLight.begin(), expectedLight.end()));
  EXPECT_EQ(state->centreX, 320);
  EXPECT_EQ(state->centreY, 240);
  StepEffect(*state);
  EXPECT_EQ(state->spriteX, 10);
  EXPECT_EQ(state->spriteY, 5);
}

std::string RowName(const ::testing::TestParamInfo<BadFileTest::ParamType>& info) {
  const auto& [row, image] = info.param;
  const std::string which = std::string(image.fileName) == kReliefFileName ? "Relief" : "Light";
  return which + row.name;
}

INSTANTIATE_TEST_SUITE_P(BothImages, BadFileTest,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::ValuesIn(kImages)),
                         RowName);

}  // namespace
