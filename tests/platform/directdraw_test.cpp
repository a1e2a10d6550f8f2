// The stand-in's DirectDraw, on the scripted double's screen: pages at a chosen pitch, flipping,
// locks, lost pages, palettes, exclusive mode and the count of objects not given back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <ddraw.h>
#include "flipping_chain.h"
#include "scripted/scripted_backend.h"

namespace {

using ::testing::ElementsAre;

// Drives DirectDraw calls against the scripted screen and checks their results, the pages
// presented and the number of live objects. SetUp makes a window, MakeChain builds the display
// object and its two pages on it, and the tests then lock the back page, write to it and flip the
// primary. Time is virtual: scheduled losses and desktop events take effect when a test advances
// the clock. Call names such as "BackBuffer::Lock" select which calls are given scripted answers
// or counted.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

class DirectDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = "Test";
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(0, "Test", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                              nullptr);
  }

  // A display object and a flipping chain, as the program sets them up.
  void MakeChain() {
    // The order matters: without exclusive mode SetDisplayMode is refused, and without a display
    // mode CreateSurface is, as SetUpOutOfOrderIsRefused shows. A failed ASSERT here ends this
    // helper only, not the test that called it.
    ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
    ASSERT_EQ(directDraw_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(directDraw_->SetDisplayMode(640, 480, 8), DD_OK);
    ASSERT_EQ(CreateFlippingChain(directDraw_, &primary_, &back_), DD_OK);
    ASSERT_NE(back_, nullptr);
  }

  // Clears the description on each call, so what it holds afterwards comes from this Lock alone.
  // On success the page stays locked, and the caller must unlock it before it can flip or lock
  // again.
  HRESULT LockBack(DDSURFACEDESC& page) {
    page = {};
    page.dwSize = sizeof(page);
    return back_->Lock(nullptr, &page, 0, nullptr);
  }

  HWND window_ = nullptr;
  LPDIRECTDRAW directDraw_ = nullptr;
  LPDIRECTDRAWSURFACE primary_ = nullptr;
  LPDIRECTDRAWSURFACE back_ = nullptr;
};

TEST_F(DirectDrawTest, PagesAreReadAtTheirPitchWhenFlipped) {
  // Set before the chain is made. A pitch of 704 leaves 704 - 640 = 64 bytes of padding after the
  // pixels of each row.
  scripted::SetPagePitch(704);
  MakeChain();
  DDSURFACEDESC page;
  ASSERT_EQ(LockBack(page), DD_OK);
  EXPECT_EQ(page.lPitch, 704);
  EXPECT_EQ(page.dwWidth, 640u);
  EXPECT_EQ(page.dwHeight, 480u);
  auto* rows = static_cast<std::uint8_t*>(page.lpSurface);
  for (int y = 0; y < 480; ++y) {
    // Row y starts at y * 704, and only its 640 pixels are written, so the padding is untouched.
    // The value wraps: row 256 holds 0 again.
    std::memset(rows + y * 704, y % 256, 640);
  }
  back_->Unlock(nullptr);
  ASSERT_EQ(primary_->Flip(nullptr, 0), DD_OK);

  ASSERT_EQ(scripted::PresentedPages().size(), 1u);
  const scripted::PresentedPage& shown = scripted::PresentedPages()[0];
  EXPECT_TRUE(shown.paddingIntact);
  EXPECT_EQ(shown.pixels[0], 0);
  // The presented copy is packed at 640 bytes a row, without padding, so this is the last pixel of
  // the last row: 479 % 256 = 223.
  EXPECT_EQ(shown.pixels[479 * 640 + 639], 479 % 256);
  EXPECT_FALSE(shown.hasPalette);
}

TEST_F(DirectDrawTest, APageWrittenAsOneBlockShowsInThePadding) {
  scripted::SetPagePitch(704);
  MakeChain();
  DDSURFACEDESC page;
  ASSERT_EQ(LockBack(page), DD_OK);
  // One run of 307200 bytes ignores the pitch: at 704 bytes a row it covers the first 436 rows,
  // padding included, and 256 bytes of the next. That is what the padding check must notice.
  std::memset(page.lpSurface, 1, 640 * 480);
  back_->Unlock(nullptr);
  primary_->Flip(nullptr, 0);
  ASSERT_EQ(scripted::PresentedPages().size(), 1u);
  EXPECT_FALSE(scripted::PresentedPages()[0].paddingIntact);
}

TEST_F(DirectDrawTest, FlippingSwapsThePagesAndALockedPageCannotBeShown) {
  MakeChain();
  DDSURFACEDESC first;
  DDSURFACEDESC second;
  ASSERT_EQ(LockBack(first), DD_OK);
  // One lock at a time, and a locked page is neither shown nor hidden.
  EXPECT_EQ(LockBack(second), DDERR_SURFACEBUSY);
  // A refused flip presents nothing, which is why the count at the end of the test is 1 and not 2.
  EXPECT_EQ(primary_->Flip(nullptr, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(back_->Unlock(nullptr), DD_OK);
  EXPECT_EQ(back_->Unlock(nullptr), DDERR_NOTLOCKED);
  ASSERT_EQ(primary_->Flip(nullptr, 0), DD_OK);
  ASSERT_EQ(LockBack(second), DD_OK);
  back_->Unlock(nullptr);
  // After the flip the back buffer is the other page, so its memory lies at another address. A
  // pointer from an earlier lock must not be used for the new back page.
  EXPECT_NE(first.lpSurface, second.lpSurface);
  EXPECT_EQ(scripted::PresentedPages().size(), 1u);
}

TEST_F(DirectDrawTest, ExclusiveModeIsExclusiveAndFullScreenAndHeldByOneObject) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  LPDIRECTDRAW other = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DD_OK);
  EXPECT_NE(other, directDraw_);  // each call makes an object of its own
  // Exclusive mode needs both the full-screen flag and a window; each of these two calls lacks one
  // of them.
  EXPECT_EQ(directDraw_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
  EXPECT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
            DDERR_INVALIDPARAMS);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // The window is the same, but the mode belongs to the display object that took it, so a second
  // object is refused.
  EXPECT_EQ(other->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
            DDERR_EXCLUSIVEMODEALREADYSET);
  // Given back, the first lets the other have it.
  directDraw_->Release();
  EXPECT_EQ(other->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  other->Release();
  EXPECT_EQ(scripted::LiveObjects(), 0);
  EXPECT_EQ(scripted::ReleasedObjectUses(), 0);
}

TEST_F(DirectDrawTest, DestroyingTheExclusiveWindowClosesTheScreenAndLosesThePagesForGood) {
  MakeChain();
  ASSERT_TRUE(scripted::ScreenOpen());
  DestroyWindow(window_);
  EXPECT_FALSE(scripted::ScreenOpen());
  DDSURFACEDESC page;
  EXPECT_EQ(LockBack(page), DDERR_SURFACELOST);
  // Unlike a screen that is merely behind the desktop, which answers DDERR_WRONGMODE, a closed
  // screen has no later moment at which Restore could succeed.
  EXPECT_EQ(primary_->Restore(), DDERR_SURFACELOST);
  primary_->Release();
  directDraw_->Release();
  EXPECT_EQ(scripted::LiveObjects(), 0);
}

TEST_F(DirectDrawTest, LostPagesStayLostUntilThePrimaryIsRestored) {
  MakeChain();
  // The loss only falls due at 5 ms; the pages are lost when the clock is advanced to that time.
  scripted::ScheduleSurfaceLoss(scripted::Ms(5));
  scripted::AdvanceClock(scripted::Ms(5));
  DDSURFACEDESC page;
  EXPECT_EQ(LockBack(page), DDERR_SURFACELOST);
  EXPECT_EQ(primary_->Flip(nullptr, 0), DDERR_SURFACELOST);
  // Neither the failed lock nor the failed flip brings the pages back; it takes Restore on the
  // primary, which restores the back buffer too.
  EXPECT_EQ(LockBack(page), DDERR_SURFACELOST);
  EXPECT_EQ(primary_->Restore(), DD_OK);
  EXPECT_EQ(LockBack(page), DD_OK);
}

TEST_F(DirectDrawTest, LostPagesCannotBeRestoredWhileTheDesktopIsInFront) {
  MakeChain();
  scripted::ScheduleSurfaceLoss(scripted::Ms(5));
  // The desktop comes to the front, and then the screen again.
  scripted::ScheduleDesktopEvent(scripted::Ms(5), {scripted::DesktopEvent::Kind::kDeactivated});
  scripted::ScheduleDesktopEvent(scripted::Ms(6), {scripted::DesktopEvent::Kind::kActivated});
  scripted::AdvanceClock(scripted::Ms(5));
  DDSURFACEDESC page;
  // At 5 ms the pages are lost and the desktop is in front, so Restore is refused for the mode,
  // while Lock and Flip report the loss itself.
  EXPECT_EQ(primary_->Restore(), DDERR_WRONGMODE);
  EXPECT_EQ(LockBack(page), DDERR_SURFACELOST);
  EXPECT_EQ(primary_->Flip(nullptr, 0), DDERR_SURFACELOST);
  // Reaches 6 ms, where the activation is due. Being in front again makes Restore possible; the
  // test still has to call it before locking.
  scripted::AdvanceClock(scripted::Ms(1));
  EXPECT_EQ(primary_->Restore(), DD_OK);
  EXPECT_EQ(LockBack(page), DD_OK);
}

TEST_F(DirectDrawTest, TheScreenShowsEntries0And255AsGivenOnlyWithAllow256) {
  MakeChain();
  PALETTEENTRY entries[256] = {};
  entries[0] = {12, 5, 1, 0};
  entries[1] = {20, 9, 3, 0};
  entries[255] = {157, 83, 22, 0};
  struct Case {
    DWORD flags;
    PALETTEENTRY first;
    PALETTEENTRY last;
  };
  // In exclusive mode a palette made DDPCAPS_8BIT alone keeps its ends black and white.
  for (const Case& each : {Case{DDPCAPS_8BIT, {0, 0, 0, 0}, {255, 255, 255, 0}},
                           Case{DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries[0], entries[255]}}) {
    LPDIRECTDRAWPALETTE palette = nullptr;
    ASSERT_EQ(directDraw_->CreatePalette(each.flags, entries, &palette, nullptr), DD_OK);
    // The primary takes a reference of its own, so the program can release its one at once. In the
    // second round this call replaces the palette of the first.
    primary_->SetPalette(palette);
    palette->Release();  // the primary holds it now
    // The palette is read from the record of a presented page, so a flip is needed after each
    // SetPalette.
    primary_->Flip(nullptr, 0);
    ASSERT_FALSE(scripted::PresentedPages().empty());
    const scripted::PresentedPage& shown = scripted::PresentedPages().back();
    ASSERT_TRUE(shown.hasPalette) << each.flags;
    // Compares the colours only and leaves peFlags out.
    const auto same = [](const PALETTEENTRY& a, const PALETTEENTRY& b) {
      return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
    };
    EXPECT_TRUE(same(shown.palette[0], each.first)) << each.flags;
    // Entry 1 is the same in both cases: only the two ends depend on DDPCAPS_ALLOW256.
    EXPECT_TRUE(same(shown.palette[1], entries[1])) << each.flags;
    EXPECT_TRUE(same(shown.palette[255], each.last)) << each.flags;
  }
  EXPECT_EQ(scripted::ReleasedObjectUses(), 0);
}

TEST_F(DirectDrawTest, ThePrimaryHoldsItsPaletteUntilAnotherTakesItsPlaceOrItGoes) {
  MakeChain();
  PALETTEENTRY entries[256] = {};
  LPDIRECTDRAWPALETTE first = nullptr;
  LPDIRECTDRAWPALETTE second = nullptr;
  ASSERT_EQ(directDraw_->CreatePalette(DDPCAPS_8BIT, entries, &first, nullptr), DD_OK);
  ASSERT_EQ(directDraw_->CreatePalette(DDPCAPS_8BIT, entries, &second, nullptr), DD_OK);
  ASSERT_EQ(primary_->SetPalette(first), DD_OK);
  // The program's reference goes; the primary's keeps the palette.
  EXPECT_EQ(first->Release(), 1u);
  // The display object, the chain and two palettes. The back buffer is not counted apart from its
  // primary.
  EXPECT_EQ(scripted::LiveObjects(), 4);
  ASSERT_EQ(primary_->SetPalette(second), DD_OK);
  // Setting the second palette drops the last reference to the first, which goes: 4 - 1 = 3.
  EXPECT_EQ(scripted::LiveObjects(), 3) << "the palette set before is still held";
  EXPECT_EQ(second->Release(), 1u);
  primary_->Release();
  // Releasing the primary takes its back buffer and the second palette with it, which leaves the
  // display object.
  EXPECT_EQ(scripted::LiveObjects(), 1) << "the primary's palette outlives it";
  EXPECT_EQ(scripted::ReleasedObjectUses(), 0);
}

TEST_F(DirectDrawTest, ReleasingTheDisplayObjectGivesBackWhatWasMadeThroughIt) {
  MakeChain();
  PALETTEENTRY entries[256] = {};
  LPDIRECTDRAWPALETTE palette = nullptr;
  directDraw_->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr);
  EXPECT_EQ(scripted::LiveObjects(), 3);
  primary_->Release();
  EXPECT_EQ(scripted::LiveObjects(), 2);
  // The program never released the palette itself; it goes with the display object through which
  // it was made.
  directDraw_->Release();
  EXPECT_EQ(scripted::LiveObjects(), 0);
  EXPECT_EQ(scripted::ReleasedObjectUses(), 0);

  // Every call on an object given back is counted, a second Release included.
  DDSURFACEDESC page;
  // The back buffer went with the primary, so this Lock is the first use of a released object and
  // the Release below is the second, which makes 2.
  EXPECT_NE(LockBack(page), DD_OK);
  directDraw_->Release();
  EXPECT_EQ(scripted::ReleasedObjectUses(), 2);
}

TEST_F(DirectDrawTest, SetUpOutOfOrderIsRefused) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  EXPECT_EQ(directDraw_->SetDisplayMode(640, 480, 8), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // The refused mode leaves no mode set, so CreateSurface below is refused as well, although
  // exclusive mode is held by then.
  EXPECT_EQ(directDraw_->SetDisplayMode(800, 600, 8), DDERR_INVALIDMODE);
  DDSURFACEDESC description{};
  description.dwSize = 100;
  EXPECT_EQ(directDraw_->CreateSurface(&description, &primary_, nullptr), DDERR_NOEXCLUSIVEMODE);
  directDraw_->Release();
}

TEST_F(DirectDrawTest, AScriptedFailureMakesNoObject) {
  scripted::Answer("DirectDrawCreate", DDERR_SURFACELOST);
  // Any non-null value will do: it shows that the failing call itself writes null to the pointer.
  // It is never used as an object.
  directDraw_ = reinterpret_cast<LPDIRECTDRAW>(this);
  EXPECT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(directDraw_, nullptr);
  EXPECT_EQ(scripted::LiveObjects(), 0);
}

TEST_F(DirectDrawTest, ARangeOfLocksAnswersTheScriptThenWorksAgain) {
  MakeChain();
  // The last two numbers are the first and last call answered, counted from 1: calls 2 and 3 fail,
  // calls 1 and 4 reach the page.
  scripted::Answer("BackBuffer::Lock", DDERR_WASSTILLDRAWING, 2, 3);
  std::vector<HRESULT> results;
  DDSURFACEDESC page;
  for (int i = 0; i < 4; ++i) {
    results.push_back(LockBack(page));
    // Needed after a lock that succeeded, or the next one would answer DDERR_SURFACEBUSY. After a
    // failed lock there is nothing to unlock, and the result is ignored.
    back_->Unlock(nullptr);
  }
  EXPECT_THAT(results, ElementsAre(DD_OK, DDERR_WASSTILLDRAWING, DDERR_WASSTILLDRAWING, DD_OK));
  const auto locks = scripted::CallsNamed("BackBuffer::Lock");
  ASSERT_EQ(locks.size(), 4u);
  // The second recorded argument is the size from the description, not its address; the other
  // three are the null rectangle, the flags and the null event.
  EXPECT_THAT(locks[0].args, ElementsAre(0, static_cast<std::intptr_t>(sizeof(page)), 0, 0));
}

TEST_F(DirectDrawTest, WithRecordsOffFlippedPagesGoOnlyToTheHook) {
  scripted::SetPagePitch(704);
  MakeChain();
  const std::size_t callsBefore = scripted::Calls().size();
  scripted::KeepRecords(false);
  std::vector<int> firstBytes;
  std::vector<LONG> pitches;
  // The hook refers to this test's own vectors. The Reset in the next SetUp forgets it, so no
  // later test's flip can reach them.
  scripted::OnFlip([&](const std::uint8_t* page, LONG pitch) {
    firstBytes.push_back(page[0]);
    pitches.push_back(pitch);
  });
  for (int frame = 1; frame <= 3; ++frame) {
    DDSURFACEDESC page;
    ASSERT_EQ(LockBack(page), DD_OK);
    // Marks each page with its frame number, so the hook's list shows that each flip passed on the
    // page just written.
    static_cast<std::uint8_t*>(page.lpSurface)[0] = static_cast<std::uint8_t>(frame);
    back_->Unlock(nullptr);
    ASSERT_EQ(primary_->Flip(nullptr, 0), DD_OK);
  }

  EXPECT_THAT(firstBytes, ElementsAre(1, 2, 3));
  EXPECT_THAT(pitches, ElementsAre(704, 704, 704));
  EXPECT_TRUE(scripted::PresentedPages().empty());
  EXPECT_EQ(scripted::Calls().size(), callsBefore);
  // Counted all the same.
  EXPECT_EQ(scripted::CountCalls("Primary::Flip"), 3);
  EXPECT_EQ(scripted::CountCalls("BackBuffer::Lock"), 3);
}

TEST_F(DirectDrawTest, WithRecordsOffLostPagesAndAnswersStillHold) {
  MakeChain();
  const std::size_t callsBefore = scripted::Calls().size();
  scripted::KeepRecords(false);
  // Answers call 2 and each third call after it: 2, 5 and 8. The loop makes calls 1 to 7, so two
  // of its results are scripted.
  scripted::AnswerEvery(3, "BackBuffer::Lock", DDERR_WASSTILLDRAWING, 2, 2);
  std::vector<HRESULT> results;
  DDSURFACEDESC page;
  for (int i = 0; i < 7; ++i) {
    results.push_back(LockBack(page));
    back_->Unlock(nullptr);
  }
  EXPECT_THAT(results, ElementsAre(DD_OK, DDERR_WASSTILLDRAWING, DD_OK, DD_OK,
                                   DDERR_WASSTILLDRAWING, DD_OK, DD_OK));
  scripted::ScheduleSurfaceLoss(scripted::NowUs());
  // Moves no time but carries out what is due now, here the loss.
  scripted::AdvanceClock(0);
  EXPECT_EQ(LockBack(page), DDERR_WASSTILLDRAWING);  // call 8: the script comes first
  EXPECT_EQ(LockBack(page), DDERR_SURFACELOST);
  // Only call 9 counts: call 8 got its scripted answer although the pages were already lost.
  EXPECT_EQ(scripted::LostSurfaceLocks(), 1);
  EXPECT_EQ(primary_->Restore(), DD_OK);
  EXPECT_EQ(LockBack(page), DD_OK);
  EXPECT_EQ(scripted::Calls().size(), callsBefore);
}

TEST_F(DirectDrawTest, ResetKeepsRecordsAgainAndForgetsTheHook) {
  scripted::KeepRecords(false);
  int hookCalls = 0;
  scripted::OnFlip([&hookCalls](const std::uint8_t*, LONG) { ++hookCalls; });
  scripted::Reset();
  // Reset also forgets window classes and windows, so the ones the chain needs are made anew.
  SetUp();
  MakeChain();
  ASSERT_EQ(primary_->Flip(nullptr, 0), DD_OK);
  EXPECT_EQ(hookCalls, 0);
  EXPECT_EQ(scripted::PresentedPages().size(), 1u);
  EXPECT_EQ(scripted::CountCalls("Primary::Flip"), 1);
  EXPECT_EQ(scripted::CallsNamed("Primary::Flip").size(), 1u);
}

}  // namespace
