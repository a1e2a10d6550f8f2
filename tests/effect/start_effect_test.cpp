#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "effect/effect_state.h"
#include "test_images.h"
#include "tools/effect_images.h"
#include "tools/pcx_writer.h"

namespace {

namespace fs = std::filesystem;

TEST(StartEffect, TheMadeImagesStartTheEffectAndLight) {
  auto state = MakeState();
  state->FrameBuffer.fill(9);
  const EffectStartResult started = StartEffect(*state, QUILLMERE_IMAGE_DIR);
  ASSERT_TRUE(started.ok()) << DescribeStartFailure(started);
  EXPECT_TRUE(
      std::equal(state->ReliefMap.begin(), state->ReliefMap.end(), MakeReliefImage().begin()));
  EXPECT_TRUE(
      std::equal(state->LightSprite.begin(), state->LightSprite.end(), MakeLightImage().begin()));
  EXPECT_EQ(state->centreX, 320);
  EXPECT_EQ(state->centreY, 240);
  EXPECT_EQ(state->spriteX, 0);
  EXPECT_EQ(state->spriteY, 0);
  EXPECT_EQ(state->stepX, 1);
  EXPECT_EQ(state->stepY, 1);
  EXPECT_TRUE(std::all_of(state->FrameBuffer.begin(), state->FrameBuffer.end(),
                          [](std::uint8_t v) { return v == 0; }));

  for (int frame = 0; frame < 40; ++frame) {
    StepEffect(*state);
  }
  // A lit frame with many shades, dark at the top and bottom rows.
  const std::set<std::uint8_t> shades(state->FrameBuffer.begin(), state->FrameBuffer.end());
  EXPECT_GT(shades.size(), 100u);
  EXPECT_GT(*shades.rbegin(), 200);
  EXPECT_TRUE(std::all_of(state->FrameBuffer.begin(), state->FrameBuffer.begin() + kScreenWidth,
                          [](std::uint8_t v) { return v == 0; }));
}

// What a folder holds for the search: nothing, the relief alone, a whole pair, or a pair whose
// relief is cut short.
enum class Holds { Nothing, ReliefOnly, Pair, ShortRelief };

struct SearchRow {
  const char* name;
  Holds first;      // the folder searched first, the user's
  Holds installed;  // the installed folder; Nothing with `noInstalled` means none at all
  bool noInstalled;
  // The pair that starts the effect ("first" or "installed"), or the failure: its file, what went
  // wrong, and whether the installed folder was looked in too.
  const char* shows;
  const char* fileName;
  PcxResult result;
  bool installedLookedIn;
};

const SearchRow kSearchRows[] = {
    {"UsersOwnPairWins", Holds::Pair, Holds::Pair, false, "first", nullptr, PcxResult::Ok, false},
    {"InstalledPairWhereFirstHoldsNeither", Holds::Nothing, Holds::Pair, false, "installed",
     nullptr, PcxResult::Ok, false},
    {"NotInstalledNamesTheFirstAlone", Holds::Nothing, Holds::Nothing, true, nullptr, "bump.pcx",
     PcxResult::CannotOpen, false},
    {"NeitherFoundNamesBoth", Holds::Nothing, Holds::Nothing, false, nullptr, "bump.pcx",
     PcxResult::CannotOpen, true},
    {"InstalledLightMissingNamesBoth", Holds::Nothing, Holds::ReliefOnly, false, nullptr,
     "BUMPMAP.PCX", PcxResult::CannotOpen, true},
    // A folder with either file is the user's: what is wrong there is told, not replaced.
    {"UsersReliefAloneIsNotCompletedFromInstalled", Holds::ReliefOnly, Holds::Pair, false, nullptr,
     "BUMPMAP.PCX", PcxResult::CannotOpen, false},
    {"UsersShortReliefIsTold", Holds::ShortRelief, Holds::Pair, false, nullptr, "bump.pcx",
     PcxResult::StreamEnded, false},
};

void PrintTo(const SearchRow& row, std::ostream* out) {
  *out << row.name;
}

class ImageSearchTest : public ::testing::TestWithParam<SearchRow> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("quillmere-search-" + std::string(GetParam().name) + "-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "first");
    fs::create_directories(root_ / "installed");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Puts what `holds` says in `folder`: the user's pair is a relief of its own beside the
  // project's light image, so that either pair can be told from the state.
  void Fill(const fs::path& folder, Holds holds, bool users) {
    if (holds == Holds::Nothing) {
      return;
    }
    const fs::path images(QUILLMERE_IMAGE_DIR);
    if (users) {
      WriteRelief(folder / "bump.pcx", UsersRelief(), holds == Holds::ShortRelief);
    } else {
      fs::copy_file(images / "bump.pcx", folder / "bump.pcx");
    }
    if (holds != Holds::ReliefOnly) {
      fs::copy_file(images / "BUMPMAP.PCX", folder / "BUMPMAP.PCX");
    }
  }

  static std::vector<std::uint8_t> UsersRelief() {
    std::vector<std::uint8_t> relief(kScreenPixels);
    FillRandom(relief, 25);
    return relief;
  }

  static void WriteRelief(const fs::path& file, const std::vector<std::uint8_t>& relief,
                          bool cutShort) {
    PaletteEntry grey[kPaletteSize];
    BuildGreyRamp(grey);
    std::vector<std::uint8_t> bytes = EncodePcx(relief.data(), kScreenWidth, kScreenHeight, grey);
    if (cutShort) {
      // The header, half the stream, and the palette.
      std::vector<std::uint8_t> cut(
          bytes.begin(), bytes.begin() + kPcxHeaderBytes + (bytes.size() - kPcxHeaderBytes) / 2);
      cut.insert(cut.end(), bytes.end() - kPcxPaletteBytes, bytes.end());
      bytes = cut;
    }
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  fs::path root_;
};

TEST_P(ImageSearchTest, ReadsTheUsersPairElseTheInstalledOneAndSaysWhereItLooked) {
  const SearchRow& row = GetParam();
  Fill(root_ / "first", row.first, true);
  Fill(root_ / "installed", row.installed, false);
  const std::string first = (root_ / "first").string();
  const std::string installed = row.noInstalled ? "" : (root_ / "installed").string();

  auto state = MakeState();
  const EffectStartResult started = StartEffect(*state, ImageSearch{first, installed});
  if (row.shows != nullptr) {
    ASSERT_TRUE(started.ok()) << DescribeStartFailure(started);
    const auto relief = std::string(row.shows) == "first" ? UsersRelief() : MakeReliefImage();
    EXPECT_TRUE(std::equal(state->ReliefMap.begin(), state->ReliefMap.end(), relief.begin()));
    EXPECT_TRUE(
        std::equal(state->LightSprite.begin(), state->LightSprite.end(), MakeLightImage().begin()));
    EXPECT_EQ(state->centreX, 320);
    return;
  }
  ASSERT_FALSE(started.ok());
  EXPECT_STREQ(started.fileName, row.fileName);
  EXPECT_EQ(started.result, row.result);
  const std::string where = row.installedLookedIn ? first + ", then in " + installed : first;
  EXPECT_EQ(DescribeStartFailure(started), std::string("Cannot read ") + row.fileName + ": " +
                                               DescribePcxResult(row.result) + ". Looked in " +
                                               where + ".");
  // The caller may name the first folder its own way; the installed one keeps its path.
  EXPECT_EQ(DescribeStartFailure(started, "C:\\Users\\ann").find("Looked in C:\\Users\\ann"),
            DescribeStartFailure(started).find("Looked in "));
}

INSTANTIATE_TEST_SUITE_P(Rows, ImageSearchTest, ::testing::ValuesIn(kSearchRows),
                         [](const ::testing::TestParamInfo<SearchRow>& info) {
                           return std::string(info.param.name);
                         });

TEST(StartEffect, NamesTheCurrentFolderByItsFullPath) {
  const fs::path folder = fs::temp_directory_path() / "quillmere-start-effect";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  auto state = MakeState();

  const std::string current = DescribeStartFailure(StartEffect(*state, ""));
  const std::string relative = DescribeStartFailure(StartEffect(*state, "./"));
  fs::current_path(previous);
  fs::remove_all(folder);

  EXPECT_EQ(current, "Cannot read bump.pcx: the file is missing or cannot be opened. Looked in " +
                         fs::canonical(fs::temp_directory_path()).string() +
                         "/quillmere-start-effect.");
  EXPECT_EQ(relative, current);
}

}  // namespace
