// Start-up: the order and arguments of every call, no window, and no palette table. (Each
// set-up step failing is a row of the failure table; bad image files have their own tests.)
#include <gmock/gmock.h>

#include <cstring>

#include "common/layer_for_backends.h"
#include "shell/app_window.h"
#include "shell/display.h"
#include "shell/resource_ids.h"
#include "shell_fixture.h"

namespace {

using ::testing::ElementsAre;

std::intptr_t Address(const void* pointer) {
  return reinterpret_cast<std::intptr_t>(pointer);
}

// The arguments of the only call named `name`.
std::vector<std::intptr_t> ArgsOf(const std::string& name) {
  const auto calls = scripted::CallsNamed(name);
  EXPECT_EQ(calls.size(), 1u) << name;
  return calls.empty() ? std::vector<std::intptr_t>{} : calls.front().args;
}

using StartupTest = ShellTest;

TEST_F(StartupTest, StartsInOrderAndEndsOnEscWithNothingLeft) {
  scripted::ScheduleMessage(scripted::Ms(5), WM_KEYDOWN, VK_ESCAPE);  // before the first tick
  EXPECT_EQ(RunProgram(), 0);

  EXPECT_THAT(
      CallNamesFrom(0),
      ElementsAre("GetModuleHandleA",  // the entry's, for WinMain
                  "FindWindowA",       // no copy of the program runs already
                  "LoadIconA", "LoadCursorA", "RegisterClassA", "GetSystemMetrics",
                  "GetSystemMetrics", "CreateWindowExA", "DefWindowProcA", "ShowWindow",
                  "UpdateWindow", "DirectDrawCreate", "DirectDraw::SetCooperativeLevel",
                  "DirectDraw::SetDisplayMode", "DirectDraw::CreateSurface",
                  "Primary::GetAttachedSurface", "SetTimer", "LocalAlloc",
                  "DirectDraw::CreatePalette", "Primary::SetPalette", "LocalFree",
                  // Esc, then the close it posts, the destroy handling and the quit message.
                  "PostMessageA", "DefWindowProcA", "DefWindowProcA", "DestroyWindow",
                  "Primary::Release", "DirectDraw::Release", "PostQuitMessage", "DefWindowProcA"));
  EXPECT_EQ(scripted::LiveObjects(), 0);
  EXPECT_EQ(scripted::ReleasedObjectUses(), 0);
  EXPECT_EQ(scripted::LiveWindows(), 0);
  EXPECT_EQ(standin::LiveLocalBlocks(), 0);
  EXPECT_TRUE(scripted::MessageBoxes().empty());
}

TEST_F(StartupTest, EachCallIsGivenWhatTheProgramReliesOn) {
  scripted::ScheduleMessage(scripted::Ms(5), WM_KEYDOWN, VK_ESCAPE);
  ASSERT_EQ(RunProgram(), 0);
  const HWND window = AppWindow();
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  // The program's own icon, from its resources; the stand-in has none, so the class gets none.
  EXPECT_THAT(ArgsOf("LoadIconA"),
              ElementsAre(Address(instance), Address(MAKEINTRESOURCEA(IDI_QUILLMERE))));
  EXPECT_THAT(ArgsOf("LoadCursorA"), ElementsAre(0, Address(IDC_ARROW)));
  const auto icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_QUILLMERE));
  const auto arrow = LoadCursorA(nullptr, IDC_ARROW);
  const auto registered = scripted::CallsNamed("RegisterClassA").front();
  EXPECT_THAT(registered.args,
              ElementsAre(CS_HREDRAW | CS_VREDRAW, reinterpret_cast<std::intptr_t>(&WindowProc), 0,
                          0, Address(instance), Address(icon), Address(arrow), 0));
  EXPECT_THAT(registered.texts, ElementsAre("Quillmere", "Quillmere"));  // class, menu

  const auto created = scripted::CallsNamed("CreateWindowExA").front();
  EXPECT_THAT(created.texts, ElementsAre("Quillmere", "Quillmere"));  // class, title
  const auto& a = created.args;
  EXPECT_THAT(
      std::vector<std::intptr_t>({a[0], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11]}),
      ElementsAre(WS_EX_TOPMOST, static_cast<std::intptr_t>(WS_POPUP), 0, 0, 1920, 1080, 0, 0,
                  Address(instance), 0));
  EXPECT_THAT(ArgsOf("ShowWindow"), ElementsAre(Address(window), SW_SHOWDEFAULT));

  EXPECT_THAT(ArgsOf("DirectDrawCreate")[0], 0);
  EXPECT_THAT(ArgsOf("DirectDrawCreate")[2], 0);
  EXPECT_THAT(ArgsOf("DirectDraw::SetCooperativeLevel"), ElementsAre(Address(window), 0x11));
  EXPECT_THAT(ArgsOf("DirectDraw::SetDisplayMode"), ElementsAre(640, 480, 8));
  // dwSize, dwFlags, ddsCaps.dwCaps, dwBackBufferCount, outer object.
  // The description's size is whatever the platform's record is; its address comes last.
  constexpr auto kDescriptionSize = static_cast<std::intptr_t>(sizeof(DDSURFACEDESC));
  EXPECT_THAT(ArgsOf("DirectDraw::CreateSurface"),
              ElementsAre(kDescriptionSize, 0x21, 0x218, 1, 0, ::testing::_));
  DDSURFACEDESC expected;
  std::memset(&expected, 0, sizeof(expected));
  expected.dwSize = sizeof(DDSURFACEDESC);
  expected.dwFlags = 0x21;
  expected.ddsCaps.dwCaps = 0x218;
  expected.dwBackBufferCount = 1;
  EXPECT_EQ(std::memcmp(&scripted::LastSurfaceDescription(), &expected, sizeof(expected)), 0)
      << "every other field of the description is zero";
  EXPECT_THAT(ArgsOf("Primary::GetAttachedSurface"), ElementsAre(DDSCAPS_BACKBUFFER));
  EXPECT_THAT(ArgsOf("SetTimer"), ElementsAre(Address(window), 1, 20, 0));

  EXPECT_THAT(ArgsOf("LocalAlloc"), ElementsAre(LPTR, 1024));
  const auto table = ArgsOf("DirectDraw::CreatePalette");
  // All 256 entries are the ramp's: without DDPCAPS_ALLOW256 entries 0 and 255 would show black
  // and white.
  EXPECT_THAT(table, ElementsAre(DDPCAPS_8BIT | DDPCAPS_ALLOW256, ::testing::Ne(0), 0));
  EXPECT_THAT(ArgsOf("LocalFree"), ElementsAre(table[1]));
}

TEST_F(StartupTest, NoWindowEndsWith1AndShowsNothing) {
  scripted::Answer("CreateWindowExA", 0);
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_TRUE(scripted::MessageBoxes().empty());
  EXPECT_EQ(scripted::CountCalls("ShowWindow"), 0);
  EXPECT_EQ(scripted::CountCalls("DirectDrawCreate"), 0);
}

TEST_F(StartupTest, ACopyAlreadyRunningIsBroughtToTheFrontAndThisOneEndsWith0) {
  scripted::RunOtherProgram({42, "Quillmere", "Quillmere"});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(scripted::OtherProgramBroughtToFront(), 1);
  const auto found = scripted::CallsNamed("FindWindowA");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_THAT(found[0].texts, ElementsAre("Quillmere", "Quillmere"));  // class, title
  // Nothing of its own: no window, no display, no message.
  EXPECT_EQ(scripted::CountCalls("RegisterClassA"), 0);
  EXPECT_EQ(scripted::CountCalls("DirectDrawCreate"), 0);
  EXPECT_TRUE(scripted::MessageBoxes().empty());
}

TEST_F(StartupTest, AnotherProgramTitledAsThisOneButOfAnotherClassIsLeftAlone) {
  scripted::RunOtherProgram({42, "Other", "Quillmere"});
  ScriptRun(0, 30);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(scripted::OtherProgramBroughtToFront(), 0);
  EXPECT_EQ(scripted::PresentedPages().size(), 1u);
}

TEST_F(StartupTest, NoPaletteTableLeavesTheDisplayAsItWas) {
  scripted::Answer("LocalAlloc", 0);
  ScriptRun(0, 30);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(scripted::CountCalls("DirectDraw::CreatePalette"), 0);
  EXPECT_EQ(scripted::CountCalls("LocalFree"), 0);
  ASSERT_EQ(scripted::PresentedPages().size(), 1u);
  EXPECT_FALSE(scripted::PresentedPages()[0].hasPalette);
}

}  // namespace
