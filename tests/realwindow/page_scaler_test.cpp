// The page scaler against plain nearest-neighbour scaling, on screens of several sizes and
// pitches, through a run of pages that change in parts.
#include "sdl/present/page_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using standin::sdl::FitPicture;
using standin::sdl::kPageBytes;
using standin::sdl::kPageHeight;
using standin::sdl::kPageWidth;
using standin::sdl::PageScaler;
using standin::sdl::PictureRect;

// A test screen starts full of this value, so a pixel that still holds it has not been drawn.
constexpr std::uint32_t kCanary = 0xDEADBEEF;

struct FitCase {
  int screenWidth, screenHeight;
  PictureRect expected;
};

TEST(PictureOnScreen, LargestWholeScaleCentredOrShrunkToFit) {
  // An odd leftover pixel from centring goes to the right or bottom bar: on 1279 columns (1279 -
  // 640) / 2 gives 319 on the left and leaves 320 on the right. A screen of no size must give an
  // empty rect.
  const FitCase cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 1024, {0, 32, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},  // 2x fits, 3x does not
      {2560, 1440, {320, 0, 1920, 1440}},
      {1279, 959, {319, 239, 640, 480}},  // 2x misses by a pixel: 1x, centred
      {320, 240, {0, 0, 320, 240}},       // smaller than the page: shrunk, aspect kept
      {600, 480, {0, 15, 600, 450}},      // narrower than 4:3: the width decides
      {1000, 300, {300, 0, 400, 300}},    // wider than 4:3 and too low: the height decides
      {0, 0, {0, 0, 0, 0}},
  };
  for (const FitCase& c : cases) {
    const PictureRect& expected = c.expected;
    const PictureRect got = FitPicture(c.screenWidth, c.screenHeight);
    EXPECT_EQ(got.x, expected.x) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(got.y, expected.y) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(got.width, expected.width) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(got.height, expected.height) << c.screenWidth << "x" << c.screenHeight;
  }
}

// A screen with room past each row's end, so writes past the picture show; with `pad` 0 the rows
// are as long as the screen is wide, 16-byte aligned at the usual sizes as a window's are.
struct Screen {
  Screen(int width, int height, int pad = 7)
      : width(width), height(height), pitchPixels(width + pad) {
    pixels.assign(static_cast<std::size_t>(pitchPixels) * height, kCanary);
  }
  // `x` may run up to pitchPixels - 1, so that callers can look at the padding as well; nothing
  // checks the range.
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * pitchPixels + x];
  }
  // The scaler takes its pitch in bytes, four to a pixel: 640 columns padded by 7 give 647 * 4 =
  // 2588.
  int pitchBytes() const { return pitchPixels * 4; }

  int width, height, pitchPixels;
  std::vector<std::uint32_t> pixels;
};

// All 256 entries differ, because their low bytes are 3 * i + salt modulo 256 and 3 is odd, so a
// wrong page byte shows as a wrong colour. With salt 7, entry 1 is 0x0101020A.
std::vector<std::uint32_t> Colours(std::uint32_t salt) {
  std::vector<std::uint32_t> colours(256);
  for (std::uint32_t i = 0; i < 256; ++i) {
    colours[i] = (i * 0x010203u + salt) | 0x01000000u;  // never 0 and never the canary
  }
  return colours;
}

// Every picture pixel is the plain nearest-neighbour colour; every other pixel untouched.
void ExpectShows(const Screen& screen, const PictureRect& p, const std::vector<std::uint8_t>& page,
                 const std::vector<std::uint32_t>& colours) {
  for (int y = 0; y < screen.height; ++y) {
    // Runs to the pitch, not the width, so that a write into the padding is caught too.
    for (int x = 0; x < screen.pitchPixels; ++x) {
      const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
      std::uint32_t expected = kCanary;
      if (inside) {
        // Multiplying before dividing gives the nearest-neighbour column, rounded down. In a
        // picture 1280 wide, offsets 0 and 1 both show column 0; in one 400 wide, offset 1 shows
        // column 1 and offset 2 column 3, so some columns are not shown.
        const int pageX = (x - p.x) * kPageWidth / p.width;
        const int pageY = (y - p.y) * kPageHeight / p.height;
        expected = colours[page[pageY * kPageWidth + pageX]];
      }
      if (screen.At(x, y) != expected) {
        // FAIL leaves only this function, at the first wrong pixel; a caller that must stop as
        // well wraps the call in ASSERT_NO_FATAL_FAILURE.
        FAIL() << "at (" << x << ", " << y << ") on " << screen.width << "x" << screen.height
               << ": " << std::hex << screen.At(x, y) << ", not " << expected;
      }
    }
  }
}

bool Covers(std::span<const PictureRect> rects, int x, int y) {
  for (const PictureRect& r : rects) {
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
      return true;
    }
  }
  return false;
}

// Overlapping rects would be counted twice, which can only make an upper limit on the area harder
// to meet.
long Area(std::span<const PictureRect> rects) {
  long area = 0;
  for (const PictureRect& r : rects) {
    area += static_cast<long>(r.width) * r.height;
  }
  return area;
}

// Reported rects lie in the picture, top to bottom, none overlapping another.
void ExpectBandsInOrderInside(std::span<const PictureRect> rects, const PictureRect& p) {
  // The first row the next rect may start on. Two rects side by side on the same rows therefore
  // fail, even though they do not overlap.
  int below = p.y;
  for (const PictureRect& r : rects) {
    ASSERT_FALSE(r.empty());
    ASSERT_GE(r.x, p.x);
    ASSERT_LE(r.x + r.width, p.x + p.width);
    ASSERT_GE(r.y, below) << "rects out of order or overlapping";
    ASSERT_LE(r.y + r.height, p.y + p.height);
    below = r.y + r.height;
  }
}

struct ScreenCase {
  int width, height, pad;
};

// GoogleTest finds this by its name and argument type and uses it to describe the parameter of a
// failing case.
void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.width << "x" << c.height << ", rows padded by " << c.pad;
}

class PageScalerOnScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(PageScalerOnScreen, DrawsWhatChangedAndReportsWhere) {
  const auto [width, height, pad] = GetParam();
  Screen screen(width, height, pad);
  PageScaler scaler;
  const PictureRect picture = scaler.Resize(width, height);
  const std::vector<std::uint32_t> colours = Colours(7);
  std::vector<std::uint8_t> page(kPageBytes, 0);
  // The fixed seed makes each run, and each screen size, go through the same pages.
  std::mt19937 random(12345);

  // The first call has to draw the whole picture although the page is all zeros: any canary left
  // inside it fails the check.
  scaler.ScalePage(page.data(), colours.data(), screen.pixels.data(), screen.pitchBytes());
  ExpectShows(screen, picture, page, colours);

  // Pages that change in a block, in one pixel at a corner, and not at all.
  for (int step = 0; step < 6; ++step) {
    // The block is never empty and never leaves the page: with left at 599, right is 600 to 640.
    // Step 1 changes only the last pixel, (639, 479), and step 2 changes nothing.
    const int left = step == 1 ? 639 : static_cast<int>(random() % 600);
    const int top = step == 1 ? 479 : static_cast<int>(random() % 440);
    const int right = step == 1 ? 640 : left + 1 + static_cast<int>(random() % (640 - left));
    const int bottom = step == 1 ? 480 : top + 1 + static_cast<int>(random() % (480 - top));
    if (step != 2) {
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
          page[y * kPageWidth + x] = static_cast<std::uint8_t>(random());
        }
      }
    }
    // A full copy, pixels included, to tell afterwards which pixels this call changed.
    const Screen before = screen;
    const std::span<const PictureRect> drawn =
        scaler.ScalePage(page.data(), colours.data(), screen.pixels.data(), screen.pitchBytes());
    ASSERT_NO_FATAL_FAILURE(ExpectShows(screen, picture, page, colours));
    ASSERT_NO_FATAL_FAILURE(ExpectBandsInOrderInside(drawn, picture));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Reporting more than what changed is allowed here, but a changed pixel outside the rects
        // would not reach a display that is updated from them.
        if (screen.At(x, y) != before.At(x, y) && !Covers(drawn, x, y)) {
          FAIL() << "changed pixel (" << x << ", " << y << ") lies outside the reported rects";
        }
      }
    }
    if (step == 2) {
      EXPECT_TRUE(drawn.empty()) << "an unchanged page reports something drawn";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PageScalerOnScreen,
                         testing::Values(ScreenCase{640, 480, 7}, ScreenCase{1280, 1024, 7},
                                         ScreenCase{1280, 1024, 0}, ScreenCase{1920, 1080, 7},
                                         ScreenCase{2560, 1440, 7}, ScreenCase{3840, 2160, 7},
                                         ScreenCase{3840, 2160, 0}, ScreenCase{3200, 2400, 7},
                                         ScreenCase{500, 300, 7}, ScreenCase{333, 777, 7}),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                           // The padding is part of the name because sizes such as 1280x1024
                           // appear twice, and test names in a suite must be unique.
                           const ScreenCase& c = info.param;
                           return std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  "RowsPaddedBy" + std::to_string(c.pad);
                         });

TEST(PageScaler, InvalidateRedrawsEverythingInNewColours) {
  Screen screen(1280, 1024);
  PageScaler scaler;
  const PictureRect picture = scaler.Resize(1280, 1024);
  std::vector<std::uint8_t> page(kPageBytes);
  for (int i = 0; i < kPageBytes; ++i) {
    page[i] = static_cast<std::uint8_t>(i * 31 + i / 640);
  }
  scaler.ScalePage(page.data(), Colours(1).data(), screen.pixels.data(), screen.pitchBytes());
  const std::vector<std::uint32_t> newColours = Colours(99);
  // The page is the same as in the call before, and an unchanged page draws nothing, so the new
  // colours reach the screen only because of this call.
  scaler.Invalidate();
  // The redraw may be reported in several rects, so only the box around them is compared with the
  // picture.
  const PictureRect drawn = standin::sdl::Bounds(
      scaler.ScalePage(page.data(), newColours.data(), screen.pixels.data(), screen.pitchBytes()));
  ExpectShows(screen, picture, page, newColours);
  EXPECT_EQ(drawn.x, picture.x);
  EXPECT_EQ(drawn.y, picture.y);
  EXPECT_EQ(drawn.width, picture.width);
  EXPECT_EQ(drawn.height, picture.height);
}

// What changed far apart, or along a slant, is reported as little more than itself, not as one
// box around it all: the display server copies every pixel reported.
TEST(PageScaler, ReportsLittleMoreThanWhatChanged) {
  struct Change {
    const char* what;
    std::vector<std::pair<int, int>> pixels;  // page column, page row
  };
  std::vector<std::pair<int, int>> slant;
  for (int i = 0; i < 300; ++i) {
    slant.emplace_back(500 - i, 100 + i);  // leftwards, so bands must widen to the left
  }
  std::vector<std::pair<int, int>> twoRuns;  // one row, far apart
  // Columns 0 to 39 and 600 to 639 make 80 changed pixels in a box of 640 x 2 = 1280, so one rect
  // around both runs would be far over the quarter allowed below.
  for (int x = 0; x < 40; ++x) {
    twoRuns.emplace_back(x, 200);
    twoRuns.emplace_back(600 + x, 201);
  }
  const Change changes[] = {
      {"opposite corners", {{0, 0}, {639, 479}}},
      {"a slant", slant},
      {"short runs at either end of two rows", twoRuns},
  };
  for (const auto& [width, height] : {std::pair{1280, 1024}, std::pair{3840, 2160}}) {
    Screen screen(width, height);
    PageScaler scaler;
    const PictureRect picture = scaler.Resize(width, height);
    // Exact, since both screens hold the page at a whole scale: 2 on 1280x1024 and 4 on 3840x2160.
    const long scale = picture.width / kPageWidth;
    const std::vector<std::uint32_t> colours = Colours(3);
    std::vector<std::uint8_t> page(kPageBytes, 0);
    // Draws everything once, so that each later report holds only its own change.
    scaler.ScalePage(page.data(), colours.data(), screen.pixels.data(), screen.pitchBytes());
    for (const Change& change : changes) {
      for (const auto& [x, y] : change.pixels) {
        // Adding one always alters the byte, and earlier changes stay in the page, so each call
        // differs from the last by exactly the listed pixels.
        ++page[y * kPageWidth + x];
      }
      const std::span<const PictureRect> drawn =
          scaler.ScalePage(page.data(), colours.data(), screen.pixels.data(), screen.pitchBytes());
      ASSERT_NO_FATAL_FAILURE(ExpectShows(screen, picture, page, colours));
      const PictureRect box = standin::sdl::Bounds(drawn);
      // For the opposite corners the box is the whole picture, 1280 x 960 at 2x, and the rects may
      // cover 307,200 pixels of it at most.
      EXPECT_LE(Area(drawn), static_cast<long>(box.width) * box.height / 4)
          << change.what << " on " << width << "x" << height;
      for (const auto& [x, y] : change.pixels) {
        EXPECT_TRUE(Covers(drawn, picture.x + x * scale, picture.y + y * scale)) << change.what;
      }
    }
  }
}

TEST(PageScaler, BarsAreBlackAndThePictureIsLeftAlone) {
  Screen screen(1920, 1080);
  PageScaler scaler;
  const PictureRect p = scaler.Resize(1920, 1080);
  // No page is scaled first, so the picture must still be all canary afterwards.
  scaler.PaintBars(screen.pixels.data(), screen.pitchBytes());
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.pitchPixels; ++x) {
      const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
      // The padding past the screen's width is not a bar and must stay untouched as well.
      const bool bar = !inside && x < screen.width;
      ASSERT_EQ(screen.At(x, y), bar ? 0u : kCanary) << "at (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
