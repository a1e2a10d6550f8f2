// What main() hands WinMain: the start-up show state and the command line.
#include <gtest/gtest.h>

#include <windows.h>
#include "common/process_entry.h"
#include "common/shared_layer.h"
#include "scripted/scripted_backend.h"

namespace {

// Checks the show state, the command line built from main's arguments, and the module handle,
// after a reset of the scripted backend before each test.
class ProcessEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
};

TEST_F(ProcessEntryTest, ShowStateIsTheDefaultUnlessTheStartSetOne) {
  EXPECT_EQ(standin::StartupShowState(), SW_SHOWDEFAULT);
  standin::SetStartupShowState(SW_SHOWNORMAL);
  EXPECT_EQ(standin::StartupShowState(), SW_SHOWNORMAL);
  standin::SetStartupShowState(SW_HIDE);
  EXPECT_EQ(standin::StartupShowState(), SW_HIDE);
}

TEST_F(ProcessEntryTest, CommandLineIsTheArgumentsAfterTheProgramName) {
  char program[] = "quillmere";
  char first[] = "-x";
  char spaced[] = "two words";
  char empty[] = "";
  char* argv[] = {program, first, spaced, empty, nullptr};
  // An argument with a space is quoted, and so is an empty one, which would otherwise vanish from
  // the line.
  EXPECT_STREQ(standin::CommandLineFrom(4, argv), "-x \"two words\" \"\"");
  // The count sets the end, not the null entry: with 1, only the program name is there and nothing
  // remains.
  EXPECT_STREQ(standin::CommandLineFrom(1, argv), "");
}

TEST_F(ProcessEntryTest, TheProgramsModuleIsKnown) {
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
}

}  // namespace
