// A few bad-file rows through the whole program on the scripted backend: WinMain shows one
// message box, owned by its window and over the desktop, naming the file and the problem,
// gives everything back and ends with 1, without a frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bad_image_files.h"
#include "effect/effect_state.h"
#include "scripted/scripted_backend.h"
#include "shell/app_window.h"
#include "shell/display.h"
#include "start_failure_box.h"

namespace {

namespace fs = std::filesystem;

// The file name both picks the image to spoil and must turn up in the message box, next to the
// description of `problem`.
struct ProgramRow {
  const char* name;
  const char* fileName;
  void (*spoil)(const fs::path& file);
  PcxResult problem;
};

// GoogleTest finds this by argument-dependent lookup and prints the row by it in place of a dump
// of its bytes.
void PrintTo(const ProgramRow& row, std::ostream* out) {
  *out << row.fileName << " " << row.name;
}

// Cuts the stream of the build's good image, not of `file` itself, and puts a whole header and
// palette around it, so the file passes as long enough and the pixels run out while decoding.
void CutStreamInHalf(const fs::path& file) {
  const Bytes stream = StreamOf(GoodImageFile(file.filename().string()));
  WriteBytes(file, PcxAround(Bytes(stream.begin(), stream.begin() + stream.size() / 2)));
}

const ProgramRow kRows[] = {
    {"Missing", kReliefFileName, [](const fs::path& file) { fs::remove(file); },
     PcxResult::CannotOpen},
    {"Empty", kReliefFileName, [](const fs::path& file) { WriteBytes(file, {}); },
     PcxResult::TooShort},
    {"StreamCutOff", kReliefFileName, CutStreamInHalf, PcxResult::StreamEnded},
    {"Missing", kSpriteFileName, [](const fs::path& file) { fs::remove(file); },
     PcxResult::CannotOpen},
    {"Empty", kSpriteFileName, [](const fs::path& file) { WriteBytes(file, {}); },
     PcxResult::TooShort},
    {"StreamCutOff", kSpriteFileName, CutStreamInHalf, PcxResult::StreamEnded},
};

class BadFileProgramTest : public ::testing::TestWithParam<ProgramRow> {
 protected:
  // The shell keeps its state in globals, which outlast a test when several run in one process;
  // each row has to begin as a freshly started program would.
  void SetUp() override {
    scripted::Reset();
    theDisplay = DisplayDevice{};
    appActive = 0;
    cursorHandle = nullptr;
    previousFolder_ = fs::current_path();
  }
  // The test's ImageFolder is a local of the test body, so it is already removed when this leaves
  // it.
  void TearDown() override { fs::current_path(previousFolder_); }

 private:
  fs::path previousFolder_;
};

TEST_P(BadFileProgramTest, ShowsOneMessageNamingTheFileAndEndsWith1) {
  const ProgramRow& row = GetParam();
  ImageFolder folder;
  row.spoil(folder.path() / row.fileName);
  // WinMain is given no folder: the images are looked for in the current one.
  fs::current_path(folder.path());
  // Had it gone on to the message loop, a run with nothing scripted ends at this time instead.
  scripted::SetTimeLimit(scripted::Ms(1000));

  // WinMain takes a pointer to writable characters, so a string literal would not do.
  char commandLine[] = "";
  EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT), 1);

  // An assertion that stops the test, because the next line takes element 0.
  ASSERT_EQ(scripted::MessageBoxes().size(), 1u);
  const scripted::ShownMessageBox& box = scripted::MessageBoxes()[0];
  EXPECT_NE(box.text.find(row.fileName), std::string::npos) << box.text;
  EXPECT_NE(box.text.find(DescribePcxResult(row.problem)), std::string::npos) << box.text;
  // The two searches above show that the text names file and problem; this one pins the whole
  // wording to the one DescribeStartFailure gives.
  EXPECT_EQ(box.text, DescribeStartFailure({row.fileName, row.problem}));
  EXPECT_EQ(box.caption, "Quillmere");
  // The first argument of the first ShowWindow call is the program's window, and the box must
  // belong to that same window.
  const auto shown = scripted::CallsNamed("ShowWindow");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(reinterpret_cast<HWND>(shown[0].args[0]), box.owner);
  ExpectBoxOverTheDesktop(box.owner);
  EXPECT_EQ(scripted::CountCalls("GetMessageA"), 0);
  EXPECT_EQ(scripted::CountCalls("BackBuffer::Lock"), 0);
  EXPECT_TRUE(scripted::PresentedPages().empty());
  // Counted after WinMain has returned, so whatever it still held would show here.
  EXPECT_EQ(scripted::LiveObjects(), 0);
  EXPECT_EQ(scripted::LiveWindows(), 0);
  EXPECT_EQ(scripted::ReleasedObjectUses(), 0);
}

// Parameter names may hold only letters, digits and underscores, and must differ. The file names
// contain a dot, so a prefix stands in: "ReliefEmpty" and "LightEmpty".
std::string RowName(const ::testing::TestParamInfo<ProgramRow>& info) {
  const bool relief = std::string(info.param.fileName) == kReliefFileName;
  return std::string(relief ? "Relief" : "Light") + info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadFileProgramTest, ::testing::ValuesIn(kRows), RowName);

}  // namespace
