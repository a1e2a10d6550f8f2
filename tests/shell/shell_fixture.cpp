/*
 * Runs the whole program inside the test process against a scripted backend and checks the pages
 * it presented. SetUp clears the state left by an earlier case and moves into a fresh folder
 * holding two generated images. A case then schedules its messages, calls RunProgram, which
 * returns when WinMain does, and compares the recorded pages with an effect stepped separately
 * from the images in folder_. TearDown leaves the folder before deleting it.
 */
#include "shell_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "effect/lighting_palette.h"
#include "shell/app_window.h"
#include "shell/display.h"
#include "tools/pcx_writer.h"

namespace {

std::vector<std::uint8_t> RandomImage(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(0, 255);
  std::vector<std::uint8_t> pixels(size);
  for (auto& pixel : pixels) {
    pixel = static_cast<std::uint8_t>(value(random));
  }
  return pixels;
}

}  // namespace

void WritePcx(const std::string& path, const std::vector<std::uint8_t>& pixels) {
  // Rows as wide as the effect's images where the size allows, else one row; a grey palette.
  const std::size_t size = pixels.size();
  // An empty image takes the screen's width and gets no rows, so the division below never has a
  // zero divisor.
  const int width = size % kScreenWidth == 0   ? kScreenWidth
                    : size % kSpriteWidth == 0 ? kSpriteWidth
                                               : static_cast<int>(size);
  PaletteEntry grey[kPaletteSize];
  BuildGreyRamp(grey);
  WriteFileBytes(path, EncodePcx(pixels.data(), width, static_cast<int>(size) / width, grey));
}

void ShellTest::SetUp() {
  scripted::Reset();
  // These globals belong to the program and outlive a run, since WinMain is called as a plain
  // function.
  theDisplay = DisplayDevice{};
  appActive = 0;
  cursorHandle = nullptr;

  // In TMPDIR where it is named, else in the build's own folder for them, so that nothing is
  // left in /tmp.
  const char* temporary = std::getenv("TMPDIR");
  const std::filesystem::path base =
      temporary != nullptr && temporary[0] != '\0' ? temporary : QUILLMERE_TEST_TEMP_DIR;
  std::filesystem::create_directories(base);
  std::string pattern = (base / "quillmere-shell-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's in place. If it fails, SetUp returns here with
  // neither folder recorded, and TearDown's checks for empty names skip them.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  madeFolder_ = pattern;
  WritePcx(folder_ + "/" + kReliefFileName, RandomImage(kScreenPixels, 1));
  WritePcx(folder_ + "/" + kSpriteFileName, RandomImage(kSpritePixels, 2));
  previousFolder_ = std::filesystem::current_path().string();
  std::filesystem::current_path(folder_);
}

void ShellTest::TearDown() {
  if (!previousFolder_.empty()) {
    std::filesystem::current_path(previousFolder_);
  }
  // The folder made, whatever a case pointed folder_ at, and whether or not the case passed.
  if (!madeFolder_.empty()) {
    std::filesystem::remove_all(madeFolder_);
  }
}

int ShellTest::RunProgram() {
  char commandLine[] = "";
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}

// Must come before RunProgram. With 0 and 70, ticks at 20, 40 and 60 ms give three pages.
void ShellTest::ScriptRun(std::uint64_t activateMs, std::uint64_t escapeMs) {
  scripted::ScheduleMessage(scripted::Ms(activateMs), WM_ACTIVATEAPP, TRUE);
  scripted::ScheduleMessage(scripted::Ms(escapeMs), WM_KEYDOWN, VK_ESCAPE);
}

void ShellTest::ExpectPagesShowFrames(const std::vector<int>& frames, bool withRamp) {
  const auto& pages = scripted::PresentedPages();
  ASSERT_EQ(pages.size(), frames.size());

  auto reference = std::make_unique<EffectState>();
  // Reads folder_ at the time of the call, so a case may point it at another pair after the run.
  ASSERT_TRUE(StartEffect(*reference, folder_).ok());
  PaletteEntry ramp[kPaletteSize];
  BuildLightingPalette(ramp);

  int stepped = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The reference only steps forward, so the frame numbers must not decrease; a repeated number
    // compares the same frame again.
    while (stepped < frames[i]) {
      StepEffect(*reference);
      ++stepped;
    }
    const scripted::PresentedPage& page = pages[i];
    EXPECT_TRUE(std::equal(page.pixels.begin(), page.pixels.end(), reference->FrameBuffer.begin()))
        << "page " << i << " is not frame " << frames[i];
    EXPECT_TRUE(page.paddingIntact) << "page " << i;
    ASSERT_EQ(page.hasPalette, withRamp) << "page " << i;
    if (withRamp) {
      EXPECT_EQ(std::memcmp(page.palette.data(), ramp, sizeof(ramp)), 0) << "page " << i;
    }
  }
}

HWND ShellTest::AppWindow() {
  const auto shown = scripted::CallsNamed("ShowWindow");
  return shown.empty() ? nullptr : reinterpret_cast<HWND>(shown.front().args[0]);
}

std::vector<std::string> ShellTest::CallNamesFrom(std::size_t from) {
  std::vector<std::string> names;
  const auto& calls = scripted::Calls();
  for (std::size_t i = from; i < calls.size(); ++i) {
    // The message loop's own calls are left out of the result, but `from` counts them, being an
    // index into the full record.
    if (calls[i].name != "GetMessageA" && calls[i].name != "TranslateMessage" &&
        calls[i].name != "DispatchMessageA") {
      names.push_back(calls[i].name);
    }
  }
  return names;
}

// Frames count from 1: 3 gives {1, 2, 3}, and 0 gives an empty list, for a run that shows no page.
std::vector<int> FramesUpTo(int count) {
  std::vector<int> frames;
  for (int i = 1; i <= count; ++i) {
    frames.push_back(i);
  }
  return frames;
}
