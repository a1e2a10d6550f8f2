#include "effect/relief_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "case_names.h"
#include "effect/effect_state.h"
#include "literal_reference.h"
#include "test_images.h"
#include "tools/effect_images.h"

namespace {

using Image = std::array<std::uint8_t, kScreenPixels>;

struct Images {
  Image relief{};
  Image light{};
  Image frame{};
  Image expected{};
};

// The light is random from the seed, but the relief stays all zero until the caller fills it. Both
// frames need the same mark, because the comparisons also cover the rows that are not rendered.
std::unique_ptr<Images> MakeImages(std::uint32_t seed) {
  auto images = std::make_unique<Images>();
  FillRandom(images->light, seed);
  // Untouched rows keep this mark in both frames.
  images->frame.fill(0xA5);
  images->expected.fill(0xA5);
  return images;
}

// Program: the relief the program ships, smooth enough for few windows a block; Rough: heights
// 0..100, whose blocks need more windows than the first ones, and more such blocks than have
// room, so some are drawn pixel by pixel; Random: nearly every block pixel by pixel; Banded:
// the program's relief with rows of the steepest between, too steep for the permute.
enum class Relief {
  Random,
  Flat,
  Steepest,
  Columns0And255,
  Rows0And255,
  Ramp,
  Program,
  Rough,
  Banded
};

const char* ReliefName(Relief kind) {
  switch (kind) {
    case Relief::Random:
      return "Random";
    case Relief::Flat:
      return "Flat";
    case Relief::Steepest:
      return "Steepest";
    case Relief::Columns0And255:
      return "Columns0And255";
    case Relief::Rows0And255:
      return "Rows0And255";
    case Relief::Ramp:
      return "Ramp";
    case Relief::Program:
      return "Program";
    case Relief::Rough:
      return "Rough";
    case Relief::Banded:
      return "Banded";
  }
  return "";
}

void MakeRelief(Image& relief, Relief kind) {
  for (int p = 0; p < kScreenPixels; ++p) {
    const int x = p % kScreenWidth;
    const int y = p / kScreenWidth;
    switch (kind) {
      case Relief::Random:
        break;
      case Relief::Flat:
        relief[p] = 77;
        break;
      case Relief::Steepest:  // 0, 0, 255, 255 by linear index: slopes of -128 and 127 only
        relief[p] = ((p + 1) / 2) % 2 == 0 ? 0 : 255;
        break;
      case Relief::Columns0And255:
        relief[p] = (x / 2) % 2 == 0 ? 0 : 255;
        break;
      case Relief::Rows0And255:  // the row wrap takes left and right from other rows
        relief[p] = y % 2 == 0 ? 0 : 255;
        break;
      case Relief::Ramp:
        relief[p] = static_cast<std::uint8_t>(x * 11 + y * 3);
        break;
      case Relief::Program:
      case Relief::Rough:
      case Relief::Banded:
        break;
    }
  }
  if (kind == Relief::Random) {
    FillRandom(relief, 99);
  }
  if (kind == Relief::Rough) {
    FillRandom(relief, 98, 0, 100);
  }
  if (kind == Relief::Program || kind == Relief::Banded) {
    const auto program = MakeReliefImage();
    std::copy(program.begin(), program.end(), relief.begin());
  }
  if (kind == Relief::Banded) {
    for (int p = 0; p < kScreenPixels; ++p) {
      if ((p / kScreenWidth) % 9 < 2) {
        relief[p] = ((p + 1) / 2) % 2 == 0 ? 0 : 255;
      }
    }
  }
}

struct Case {
  Relief relief;
  int centreX, centreY;
};

class RenderReliefCase : public testing::TestWithParam<Case> {};

TEST_P(RenderReliefCase, MatchesThePlainFormula) {
  auto images = MakeImages(5);
  MakeRelief(images->relief, GetParam().relief);
  RenderRelief(images->relief.data(), images->light.data(), GetParam().centreX, GetParam().centreY,
               images->frame.data());
  literal::RenderRelief(images->relief.data(), images->light.data(), GetParam().centreX,
                        GetParam().centreY, images->expected.data());
  for (int p = 0; p < kScreenPixels; ++p) {
    // ASSERT stops at the first differing pixel, so one wrong offset does not print a failure for
    // nearly every pixel of the screen.
    ASSERT_EQ(images->frame[p], images->expected[p])
        << "x " << p % kScreenWidth << " y " << p / kScreenWidth;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ReliefsAndCentres, RenderReliefCase,
    testing::Values(Case{Relief::Random, 320, 240}, Case{Relief::Flat, 320, 240},
                    Case{Relief::Steepest, 320, 240}, Case{Relief::Columns0And255, 320, 240},
                    Case{Relief::Rows0And255, 320, 240}, Case{Relief::Ramp, 320, 240},
                    // Other centres push whole rows of lookups off either end of the field.
                    Case{Relief::Random, 0, 0}, Case{Relief::Random, 639, 479},
                    Case{Relief::Random, 100, 400}, Case{Relief::Columns0And255, 500, 20}),
    [](const testing::TestParamInfo<Case>& info) {
      const Case& c = info.param;
      // GoogleTest needs distinct names within a suite, and Random and Columns0And255 occur more
      // than once, so the centre has to be part of the name.
      return ReliefName(c.relief) + CentreName(c.centreX, c.centreY);
    });

enum class Sprite { NoZeros, Glow, Patchy };

const char* SpriteName(Sprite kind) {
  switch (kind) {
    case Sprite::NoZeros:
      return "NoZeros";
    case Sprite::Glow:
      return "Glow";
    case Sprite::Patchy:
      return "Patchy";
  }
  return "";
}

void MakeSprite(EffectState& state, Sprite kind) {
  switch (kind) {
    case Sprite::NoZeros:
      // Both bounds are inclusive and the lower one is 1, so no sprite pixel is dark.
      FillRandom(state.LightSprite, 21, 1, 255);
      break;
    case Sprite::Glow: {
      const auto glow = MakeLightImage();
      std::copy(glow.begin(), glow.end(), state.LightSprite.begin());
      break;
    }
    case Sprite::Patchy:  // dark rows, dark margins of every width, and light in between
      FillRandom(state.LightSprite, 22);
      for (int r = 0; r < kSpriteHeight; ++r) {
        // The left margin is dark for this many columns and the right one for half as many: row 9
        // gives 333 % 230 = 103, so its first 103 and last 51 pixels become 0. Rows 3, 10, 17 and
        // so on are dark throughout.
        const int margin = (r * 37) % 230;
        for (int i = 0; i < kSpriteWidth; ++i) {
          const bool dark = r % 7 == 3 || i < margin || i >= kSpriteWidth - margin / 2;
          if (dark) {
            state.LightSprite[r * kSpriteWidth + i] = 0;
          }
        }
      }
      break;
  }
}

constexpr ReliefPath kEveryPath[] = {ReliefPath::ByPixel, ReliefPath::ByShuffle,
                                     ReliefPath::ByWideShuffle, ReliefPath::ByPermute};

struct LitCase {
  Relief relief;
  Sprite sprite;
  int spriteX, spriteY;
  int centreX, centreY;
};

class RenderReliefFromSlopesCase : public testing::TestWithParam<LitCase> {};

TEST_P(RenderReliefFromSlopesCase, MatchesThePlainFormulaOverAComposedFieldOnEveryPath) {
  const LitCase& c = GetParam();
  auto state = MakeState();
  MakeRelief(state->ReliefMap, c.relief);
  MakeSprite(*state, c.sprite);
  PrepareEffect(*state);
  state->spriteX = c.spriteX;
  state->spriteY = c.spriteY;
  ComposeLightField(*state);

  auto images = MakeImages(0);
  literal::RenderRelief(state->ReliefMap.data(), state->LightField.data(), c.centreX, c.centreY,
                        images->expected.data());
  // Pixel by pixel, and by each shuffle and permute this machine has (else the next slower path
  // again).
  for (const ReliefPath path : kEveryPath) {
    SCOPED_TRACE(ReliefPathName(path));
    images->frame.fill(0xA5);
    RenderReliefFromSlopes(state->ReliefSlopes, state->LightField.data(), state->LitRows.data(),
                           c.centreX, c.centreY, images->frame.data(), path);
    for (int p = 0; p < kScreenPixels; ++p) {
      ASSERT_EQ(images->frame[p], images->expected[p])
          << "x " << p % kScreenWidth << " y " << p / kScreenWidth;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    LitAreas, RenderReliefFromSlopesCase,
    testing::Values(LitCase{Relief::Random, Sprite::NoZeros, 0, 0, 320, 240},
                    LitCase{Relief::Steepest, Sprite::NoZeros, 10, 5, 320, 240},
                    LitCase{Relief::Steepest, Sprite::NoZeros, -200, -150, 320, 240},
                    LitCase{Relief::Steepest, Sprite::Patchy, 441, 331, 320, 240},
                    LitCase{Relief::Random, Sprite::Patchy, 441, -150, 320, 240},
                    LitCase{Relief::Random, Sprite::Patchy, 100, 100, 320, 240},
                    LitCase{Relief::Ramp, Sprite::Patchy, -150, 20, 320, 240},
                    LitCase{Relief::Columns0And255, Sprite::Glow, -200, 331, 320, 240},
                    LitCase{Relief::Rows0And255, Sprite::Glow, 120, 90, 320, 240},
                    LitCase{Relief::Flat, Sprite::Glow, 200, 100, 320, 240},
                    LitCase{Relief::Program, Sprite::Glow, 120, 90, 320, 240},
                    LitCase{Relief::Program, Sprite::NoZeros, -200, -150, 320, 240},
                    LitCase{Relief::Rough, Sprite::NoZeros, 100, 100, 320, 240},
                    LitCase{Relief::Rough, Sprite::Patchy, 441, 331, 320, 240},
                    LitCase{Relief::Banded, Sprite::Glow, 120, 90, 320, 240},
                    // Light wholly off the field, and centres that move the lookups far away.
                    LitCase{Relief::Random, Sprite::NoZeros, 700, 100, 320, 240},
                    LitCase{Relief::Random, Sprite::Patchy, 100, 100, 0, 0},
                    LitCase{Relief::Steepest, Sprite::Glow, 300, 200, 639, 479},
                    LitCase{Relief::Program, Sprite::NoZeros, 100, 100, 0, 0},
                    LitCase{Relief::Rough, Sprite::NoZeros, 100, 100, 639, 479},
                    LitCase{Relief::Random, Sprite::NoZeros, -100, 250, 100, 400}),
    [](const testing::TestParamInfo<LitCase>& info) {
      const LitCase& c = info.param;
      return ReliefName(c.relief) + std::string("_") + SpriteName(c.sprite) + "Light" +
             PlaceName(c.spriteX, c.spriteY) + CentreName(c.centreX, c.centreY);
    });

// The step's way: each field rebuilt over the last one, each frame drawn over the last one, with
// the light jumping about (on, off, to each edge), on every path.
TEST(RenderReliefOverLastFrame, MatchesThePlainFormulaFrameAfterFrame) {
  const struct {
    int spriteX, spriteY;
  } places[] = {{0, 0},    {10, 5},     {441, 331},  {700, 100}, {-200, -150}, {-190, -145},
                {120, 90}, {441, -150}, {-200, 331}, {130, 95},  {100, 480},   {300, 200}};
  for (const Relief relief : {Relief::Program, Relief::Rough, Relief::Steepest, Relief::Banded}) {
    for (const ReliefPath path : kEveryPath) {
      SCOPED_TRACE(testing::Message() << ReliefName(relief) << ", " << ReliefPathName(path));
      auto state = MakeState();
      MakeRelief(state->ReliefMap, relief);
      MakeSprite(*state, Sprite::Patchy);
      // Stale light and a stale frame, which the first step clears.
      FillRandom(state->LightField, 31);
      FillRandom(state->FrameBuffer, 32);
      PrepareEffect(*state);
      auto expected = MakeState();
      expected->FrameBuffer = state->FrameBuffer;
      for (const auto& place : places) {
        SCOPED_TRACE(PlaceName(place.spriteX, place.spriteY));
        state->spriteX = expected->spriteX = place.spriteX;
        state->spriteY = expected->spriteY = place.spriteY;
        expected->LightSprite = state->LightSprite;
        RecomposeLightField(*state);
        literal::ComposeLightField(*expected);
        ASSERT_TRUE(state->LightField == expected->LightField);
        RenderReliefOverLastFrame(state->ReliefSlopes, state->LightField.data(),
                                  state->LitRows.data(), 320, 240, state->FrameBuffer.data(),
                                  state->DrawnRows.data(), path);
        literal::RenderRelief(state->ReliefMap.data(), expected->LightField.data(), 320, 240,
                              expected->FrameBuffer.data());
        ASSERT_TRUE(state->FrameBuffer == expected->FrameBuffer);
      }
    }
  }
}

// Each block's windows, first and further, take every pixel's lookup once and nothing else;
// blocks without room are listed to be drawn pixel by pixel.
TEST(PlanReliefWindows, TakesEveryLookupOnce) {
  for (const Relief kind : {Relief::Program, Relief::Rough, Relief::Steepest, Relief::Banded}) {
    SCOPED_TRACE(ReliefName(kind));
    auto state = MakeState();
    MakeRelief(state->ReliefMap, kind);
    PrepareEffect(*state);
    const ReliefWindowPlan& plan = state->ReliefSlopes.windows;
    std::vector<int> more(kScreenBlocks, -1);
    std::vector<bool> byPixel(kScreenBlocks, false);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int n = plan.rowMore[y]; n < plan.rowMore[y + 1]; ++n) {
        ASSERT_EQ(plan.moreBlocks[n] / kBlocksPerRow, y);
        more[plan.moreBlocks[n]] = n;
      }
      for (int n = plan.rowPixelBlocks[y]; n < plan.rowPixelBlocks[y + 1]; ++n) {
        ASSERT_EQ(plan.pixelBlocks[n] / kBlocksPerRow, y);
        byPixel[plan.pixelBlocks[n]] = true;
      }
    }
    for (int b = 0; b < kScreenBlocks; ++b) {
      for (int i = 0; i < kBlockPixels; ++i) {
        const int lookup = i % kHalfBlockPixels + state->ReliefSlopes.slope[b * kBlockPixels + i];
        std::vector<int> taken;
        const auto take = [&](int pick, const std::array<std::int16_t, kBlockWindows>& start) {
          if (pick != kNotFromWindow) {
            ASSERT_LT(pick >> 4, kBlockWindows) << "block " << b << " pixel " << i;
            taken.push_back(start[pick >> 4] + (pick & 15));
          }
        };
        take(plan.blocks.pick[b][i], plan.blocks.start[b]);
        if (more[b] >= 0) {
          take(plan.more.pick[more[b]][i], plan.more.start[more[b]]);
        }
        ASSERT_EQ(taken.size(), byPixel[b] ? 0U : 1U) << "block " << b << " pixel " << i;
        if (!byPixel[b]) {
          ASSERT_EQ(taken[0], lookup) << "block " << b << " pixel " << i;
        }
      }
    }
    // The fixtures reach each kind of block, and each kind of row of the permute.
    const ReliefPermutePlan& permute = state->ReliefSlopes.permute;
    const auto fittingRows = std::count(permute.rowFits.begin(), permute.rowFits.end(), true);
    if (kind == Relief::Rough) {
      EXPECT_EQ(plan.rowMore[kScreenHeight], kMoreWindowBlocks);
      EXPECT_GT(plan.rowPixelBlocks[kScreenHeight], 0);
      EXPECT_EQ(fittingRows, kScreenHeight);
    } else if (kind == Relief::Program) {
      EXPECT_GT(plan.rowMore[kScreenHeight], 0);
      EXPECT_EQ(plan.rowPixelBlocks[kScreenHeight], 0);
      EXPECT_EQ(fittingRows, kScreenHeight);
      EXPECT_GT(permute.rowFar[kScreenHeight], 0);
    } else if (kind == Relief::Steepest) {
      EXPECT_EQ(fittingRows, 0);
    } else {
      EXPECT_GT(fittingRows, 0);
      EXPECT_LT(fittingRows, kScreenHeight);
    }
  }
}

// A flat relief has slope 0 everywhere, which leaves the bare offset of -639, one row less one
// column. Pixel 640 reads light[1], for instance.
TEST(RenderRelief, FlatReliefReadsOneRowUpOneColumnRight) {
  auto images = MakeImages(6);
  MakeRelief(images->relief, Relief::Flat);
  RenderRelief(images->relief.data(), images->light.data(), 320, 240, images->frame.data());
  // Takes the row first, then the column.
  const auto at = [](int y, int x) { return y * kScreenWidth + x; };
  EXPECT_EQ(images->frame[at(1, 0)], images->light[at(0, 1)]);
  EXPECT_EQ(images->frame[at(200, 300)], images->light[at(199, 301)]);
  EXPECT_EQ(images->frame[at(200, 639)], images->light[at(200, 0)]);  // wraps to the next row
  // Rows 0 and 479 keep the mark. Their outer corners have no neighbour inside the relief: p - 1
  // would be -1 at the first pixel, and p + 1 would pass the end at the last.
  for (int x = 0; x < kScreenWidth; ++x) {
    ASSERT_EQ(images->frame[at(0, x)], 0xA5);
    ASSERT_EQ(images->frame[at(479, x)], 0xA5);
  }
}

struct Neighbours {
  int left, right;
  int slope;
};

// The pair 10, 11 separates flooring from division: -1 >> 1 is -1, while -1 / 2 would be 0. The
// extremes 0, 255 and 255, 0 give the limits -128 and 127.
TEST(RenderRelief, SlopeIsTheFlooredHalfDifference) {
  const Neighbours cases[] = {
      {0, 255, -128}, {255, 0, 127}, {10, 11, -1}, {11, 10, 0}, {7, 7, 0}, {0, 1, -1},
  };
  for (const Neighbours& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " " << c.right);
    auto images = MakeImages(7);
    for (int p = 0; p < kScreenPixels; ++p) {
      // Replaces the random light so that neighbouring pixels always differ and a lookup one off
      // is caught: at p = 64300, slope 0 reads 63661 % 251 = 158 and slope -1 reads 157.
      images->light[p] = static_cast<std::uint8_t>(p % 251);
    }
    const int y = 100, x = 300;
    const int p = y * kScreenWidth + x;
    images->relief[p - 1] = static_cast<std::uint8_t>(c.left);
    images->relief[p + 1] = static_cast<std::uint8_t>(c.right);
    RenderRelief(images->relief.data(), images->light.data(), 320, 240, images->frame.data());
    EXPECT_EQ(images->frame[p], images->light[p - 639 + c.slope]);
  }
}

TEST(RenderRelief, RowEndsTakeTheirNeighboursFromTheNextAndPreviousRows) {
  auto images = MakeImages(8);
  // With 128 everywhere else, a neighbour taken from the pixel's own row would give slope 0, so
  // only the two zeros set below can produce the expected shifts of 64.
  images->relief.fill(128);
  const int y = 50;
  // Column 0 of row y + 1 is the right neighbour of column 639 of row y; column 639 of row
  // y - 1 is the left neighbour of column 0 of row y.
  images->relief[(y + 1) * kScreenWidth] = 0;
  images->relief[y * kScreenWidth - 1] = 0;
  RenderRelief(images->relief.data(), images->light.data(), 320, 240, images->frame.data());
  const int end = y * kScreenWidth + 639;
  const int start = y * kScreenWidth;
  EXPECT_EQ(images->frame[end], images->light[end - 639 + 64]);      // (128 - 0) >> 1
  EXPECT_EQ(images->frame[start], images->light[start - 639 - 64]);  // (0 - 128) >> 1
}

TEST(RenderRelief, LookupsBelowTheFieldReadZero) {
  auto images = MakeImages(9);
  // No light pixel is 0, so a 0 in the frame can only come from a lookup outside the field.
  images->light.fill(200);
  MakeRelief(images->relief, Relief::Steepest);
  RenderRelief(images->relief.data(), images->light.data(), 320, 240, images->frame.data());
  // Row 1, column 0 has slope -128: L = 640 - 639 - 128 = -127, which reads 0.
  EXPECT_EQ(images->frame[kScreenWidth], 0);
  int zeros = 0;
  for (int x = 0; x < kScreenWidth; ++x) {
    const int p = kScreenWidth + x;
    // Repeats the lookup by hand for row 1, where it reduces to 1 + x + slope and is negative only
    // for slope -128 at columns below 127.
    const int l = p - 639 + ((images->relief[p - 1] - images->relief[p + 1]) >> 1);
    SCOPED_TRACE(x);
    ASSERT_EQ(images->frame[p], l < 0 ? 0 : 200);
    zeros += l < 0;
  }
  // Keeps the loop above from passing without meeting the edge case. The slope is -128 at columns
  // 0, 1, 4, 5 and so on up to 125, which makes 64 zeros.
  EXPECT_GT(zeros, 30);
  // From row 2 on, no lookup falls outside the field.
  for (int p = 2 * kScreenWidth; p < 479 * kScreenWidth; ++p) {
    // The lowest lookup here is 1280 - 639 - 128 = 513, and the highest, from the end of row 478,
    // is 306559 - 639 + 127 = 306047.
    ASSERT_EQ(images->frame[p], 200) << p;
  }
}

}  // namespace
