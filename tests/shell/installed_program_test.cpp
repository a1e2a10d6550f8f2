// The program as installed, on the scripted backend: built to read the pair installed with it
// (here a folder of the test build's, found from the folder that holds the test program) where
// the folder it is started in holds neither image, and to name both folders when neither has
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

// The folder this build of the program takes for its installed pair.
const fs::path kInstalled = QUILLMERE_TEST_INSTALLED_IMAGE_DIR;
// Its name as the program finds it, from the program's own path, links followed.
std::string InstalledName() {
  return fs::weakly_canonical(kInstalled).string();
}

std::vector<std::uint8_t> Noise(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> pixels(size);
  for (auto& pixel : pixels) {
    pixel = static_cast<std::uint8_t>(random());
  }
  return pixels;
}

// The fixture starts the program in a folder with a pair of its own (the user's); the
// installed folder starts empty.
class InstalledProgramTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    fs::remove_all(kInstalled);
    fs::create_directories(kInstalled);
  }
  void TearDown() override {
    fs::remove_all(kInstalled);
    ShellTest::TearDown();
  }

  void InstallPair() {
    WritePcx((kInstalled / kReliefFileName).string(), Noise(kScreenPixels, 7));
    WritePcx((kInstalled / kSpriteFileName).string(), Noise(kSpritePixels, 8));
  }
  void RemoveUsersPair() {
    fs::remove(fs::path(folder_) / kReliefFileName);
    fs::remove(fs::path(folder_) / kSpriteFileName);
  }
};

TEST_F(InstalledProgramTest, StartedWhereNeitherImageIsItShowsTheInstalledPair) {
  InstallPair();
  RemoveUsersPair();
  ScriptRun(0, 70);
  EXPECT_EQ(RunProgram(), 0);
  // The frames are the installed pair's.
  folder_ = kInstalled.string();
  ExpectPagesShowFrames({1, 2, 3});
}

TEST_F(InstalledProgramTest, AFolderWithTheUsersOwnPairStillShowsThatPair) {
  InstallPair();
  ScriptRun(0, 70);
  EXPECT_EQ(RunProgram(), 0);
  ExpectPagesShowFrames({1, 2, 3});
}

TEST_F(InstalledProgramTest, AFolderNamedAsAnImageIsTheUsersHalfPairAndIsTold) {
  // A folder where bump.pcx would be is the user's, not a reason to take the installed pair.
  InstallPair();
  RemoveUsersPair();
  fs::create_directory(fs::path(folder_) / kReliefFileName);
  scripted::SetTimeLimit(scripted::Ms(1000));
  EXPECT_EQ(RunProgram(), 1);
  ASSERT_EQ(scripted::MessageBoxes().size(), 1u);
  EXPECT_EQ(scripted::MessageBoxes()[0].text.rfind("Cannot read bump.pcx", 0), 0u)
      << scripted::MessageBoxes()[0].text;
  EXPECT_TRUE(scripted::PresentedPages().empty());
}

TEST_F(InstalledProgramTest, NeitherFoundTheMessageNamesBothFolders) {
  RemoveUsersPair();
  scripted::SetTimeLimit(scripted::Ms(1000));
  EXPECT_EQ(RunProgram(), 1);
  ASSERT_EQ(scripted::MessageBoxes().size(), 1u);
  EXPECT_EQ(scripted::MessageBoxes()[0].text,
            "Cannot read bump.pcx: the file is missing or cannot be opened. Looked in " +
                fs::current_path().string() + ", then in " + InstalledName() + ".");
  EXPECT_TRUE(scripted::PresentedPages().empty());
}

TEST_F(InstalledProgramTest, WithoutTheCurrentFolderItsNameTheMessageStillSaysWhere) {
  RemoveUsersPair();
  scripted::Answer("GetCurrentDirectoryA", 0);
  scripted::SetTimeLimit(scripted::Ms(1000));
  EXPECT_EQ(RunProgram(), 1);
  ASSERT_EQ(scripted::MessageBoxes().size(), 1u);
  EXPECT_EQ(scripted::MessageBoxes()[0].text,
            "Cannot read bump.pcx: the file is missing or cannot be opened. Looked in the current "
            "folder, then in " +
                InstalledName() + ".");
}

TEST_F(InstalledProgramTest, StartedInTheFolderOfItsOwnPairTheMessageNamesThatFolderOnce) {
  fs::current_path(fs::weakly_canonical(kInstalled));
  scripted::SetTimeLimit(scripted::Ms(1000));
  EXPECT_EQ(RunProgram(), 1);
  ASSERT_EQ(scripted::MessageBoxes().size(), 1u);
  EXPECT_EQ(scripted::MessageBoxes()[0].text,
            "Cannot read bump.pcx: the file is missing or cannot be opened. Looked in " +
                InstalledName() + ".");
}

TEST_F(InstalledProgramTest, WithoutItsOwnPathTheProgramLooksInTheCurrentFolderAlone) {
  InstallPair();
  RemoveUsersPair();
  scripted::Answer("GetModuleFileNameA", 0);
  scripted::SetTimeLimit(scripted::Ms(1000));
  EXPECT_EQ(RunProgram(), 1);
  ASSERT_EQ(scripted::MessageBoxes().size(), 1u);
  EXPECT_EQ(scripted::MessageBoxes()[0].text,
            "Cannot read bump.pcx: the file is missing or cannot be opened. Looked in " +
                fs::current_path().string() + ".");
}

}  // namespace
