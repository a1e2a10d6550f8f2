// What main() hands WinMain: the start-up show state and the command line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include <windows.h>
#include "common/layer_for_backends.h"
#include "common/process_entry.h"
#include "scripted/scripted_backend.h"

namespace {

// Pins down what the program can ask about its own start: the show state, the command line rebuilt
// from the arguments, its module handle and the path of its file. The scripted backend is reset
// before each test, and the expected path comes from the system's own link to the running
// executable.
class ProcessEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
};

TEST_F(ProcessEntryTest, ShowStateIsTheDefaultUnlessTheStartSetOne) {
  EXPECT_EQ(standin::StartupShowState(), SW_SHOWDEFAULT);
  standin::SetStartupShowState(SW_SHOWNORMAL);
  EXPECT_EQ(standin::StartupShowState(), SW_SHOWNORMAL);
  // SW_HIDE is 0, so a start that sets zero must still count as set and not fall back to the
  // default.
  standin::SetStartupShowState(SW_HIDE);
  EXPECT_EQ(standin::StartupShowState(), SW_HIDE);
}

TEST_F(ProcessEntryTest, CommandLineIsTheArgumentsAfterTheProgramName) {
  char program[] = "quillmere";
  char first[] = "-x";
  char spaced[] = "two words";
  char empty[] = "";
  char* argv[] = {program, first, spaced, empty, nullptr};
  // An argument with a space, or an empty one, is quoted so that it stays one argument; -x needs
  // no quotes.
  EXPECT_STREQ(standin::CommandLineFrom(4, argv), "-x \"two words\" \"\"");
  // The count decides, not the terminating null: with 1, the arguments still in argv are ignored.
  EXPECT_STREQ(standin::CommandLineFrom(1, argv), "");
}

TEST_F(ProcessEntryTest, TheProgramsModuleIsKnown) {
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
}

TEST_F(ProcessEntryTest, TheProgramsFileIsNamedInFullOrCutShortAndTerminated) {
  const std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string buffer(path.size() + 1, 'x');
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())),
            path.size());
  EXPECT_STREQ(buffer.c_str(), path.c_str());
  EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), buffer.data(),
                               static_cast<DWORD>(buffer.size())),
            path.size());

  // One byte short: as much as fits, terminated, and the buffer's length returned.
  std::string shorter(path.size(), 'x');
  // The result here is the same number as for the full path above; only comparing it with the
  // buffer's size tells that the name was cut.
  EXPECT_EQ(GetModuleFileNameA(nullptr, shorter.data(), static_cast<DWORD>(shorter.size())),
            shorter.size());
  // Compares whole strings, so the terminator in the last byte is checked too.
  EXPECT_EQ(shorter, path.substr(0, path.size() - 1).append(1, '\0'));
  EXPECT_EQ(GetModuleFileNameA(nullptr, shorter.data(), 0), 0u);
}

}  // namespace
