#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "case_names.h"
#include "effect/effect_state.h"
#include "literal_reference.h"
#include "test_images.h"
#include "tools/effect_images.h"

namespace {

// What the state must hold right after the given number of moves. The step is the one the next
// move will use, so on a turning frame it already has the new sign.
struct PathPoint {
  int frame;
  int spriteX, stepX;
  int spriteY, stepY;
};

TEST(MoveLightSprite, FollowsTheBouncePath) {
  // Columns turn at 441 and -200, rows at 331 and -150, each caught one step past its limit.
  const PathPoint points[] = {
      {1, 10, 1, 5, 1},         {44, 440, 1, 220, 1},    {45, 441, -1, 225, 1},
      {46, 431, -1, 230, 1},    {66, 231, -1, 330, 1},   {67, 221, -1, 331, -1},
      {68, 211, -1, 326, -1},   {89, 1, -1, 221, -1},    {90, -9, -1, 216, -1},
      {109, -199, -1, 121, -1}, {110, -200, 1, 116, -1}, {111, -190, 1, 111, -1},
      {163, 330, 1, -149, -1},  {164, 340, 1, -150, 1},  {165, 350, 1, -145, 1},
      {174, 440, 1, -100, 1},   {175, 441, -1, -95, 1},  {240, -200, 1, 230, 1},
      {260, 0, 1, 330, 1},      {261, 10, 1, 331, -1},
  };
  auto state = MakeState();
  PrepareEffect(*state);
  int frame = 0;
  for (const PathPoint& point : points) {
    // One state runs through the whole table, so the points must stay in ascending frame order. At
    // frame 45 the move makes 440 + 10 = 450, which is caught at 441 with stepX -1; frame 46 then
    // gives 431.
    while (frame < point.frame) {
      MoveLightSprite(*state);
      ++frame;
    }
    SCOPED_TRACE(point.frame);
    EXPECT_EQ(state->spriteX, point.spriteX);
    EXPECT_EQ(state->stepX, point.stepX);
    EXPECT_EQ(state->spriteY, point.spriteY);
    EXPECT_EQ(state->stepY, point.stepY);
  }
}

TEST(MoveLightSprite, StaysWithinItsLimitsOverManyFrames) {
  auto state = MakeState();
  PrepareEffect(*state);
  int lowX = 0, highX = 0, lowY = 0, highY = 0;
  for (int frame = 0; frame < 100000; ++frame) {
    MoveLightSprite(*state);
    lowX = std::min(lowX, state->spriteX);
    highX = std::max(highX, state->spriteX);
    lowY = std::min(lowY, state->spriteY);
    highY = std::max(highY, state->spriteY);
  }
  EXPECT_EQ(lowX, -200);
  EXPECT_EQ(highX, 441);
  EXPECT_EQ(lowY, -150);
  EXPECT_EQ(highY, 331);
}

struct Placement {
  int spriteX, spriteY;
};

class ComposeLightFieldAt : public testing::TestWithParam<Placement> {};

TEST_P(ComposeLightFieldAt, MatchesThePlainPaste) {
  auto state = MakeState();
  auto expected = MakeState();
  // No zeros in the light image, so every landed pixel shows; stale light in the field.
  FillRandom(state->LightSprite, 7, 1, 255);
  FillRandom(state->LightField, 8);
  state->spriteX = GetParam().spriteX;
  state->spriteY = GetParam().spriteY;
  *expected = *state;

  ComposeLightField(*state);
  literal::ComposeLightField(*expected);

  EXPECT_TRUE(state->LightField == expected->LightField);
  // These margins are checked apart from the reference, so light let into column 0 or rows 0 and 1
  // fails even if both versions agree.
  for (int y = 0; y < kScreenHeight; ++y) {
    ASSERT_EQ(state->LightField[y * kScreenWidth], 0) << "column 0, row " << y;
  }
  for (int x = 0; x < 2 * kScreenWidth; ++x) {
    ASSERT_EQ(state->LightField[x], 0) << "rows 0 and 1, index " << x;
  }
}

// At (1, 2) the whole 400 x 300 image just fits the near edges, and at (240, 180) it ends exactly
// at column 639 and row 479. At (639, 479) one pixel lands; at the last four placements none does.
INSTANTIATE_TEST_SUITE_P(PathLimitsAndBeyond, ComposeLightFieldAt,
                         testing::Values(Placement{0, 0}, Placement{10, 5}, Placement{-200, -150},
                                         Placement{441, 331}, Placement{-200, 331},
                                         Placement{441, -150}, Placement{1, 2}, Placement{240, 180},
                                         Placement{-199, -149}, Placement{639, 479},
                                         Placement{640, 100}, Placement{-400, 100},
                                         Placement{100, 480}, Placement{100, -300}),
                         [](const testing::TestParamInfo<Placement>& info) {
                           // gtest allows no minus sign in a test name, so (-200, 331) becomes
                           // "AtMinus200And331".
                           return PlaceName(info.param.spriteX, info.param.spriteY);
                         });

// One pixel of the field after a paste: the light image's pixel that lands there, or nothing.
struct FieldProbe {
  int fieldY, fieldX;
  int spriteRow, spriteColumn;  // -1, -1: nothing lands, the pixel is 0
};

struct EdgeCase {
  const char* edge;
  int spriteX, spriteY;
  std::vector<FieldProbe> probes;
};

TEST(ComposeLightField, ClipsAtTheTurningPoints) {
  const EdgeCase edges[] = {
      // Only columns 201..399 land, at 1..199.
      {"left", -200, 100, {{150, 1, 50, 201}, {150, 199, 50, 399}, {150, 200, -1, -1}}},
      // Only columns 0..198 land, at 441..639, and nothing spills into the next row.
      {"right",
       441,
       100,
       {{150, 440, -1, -1}, {150, 441, 50, 0}, {150, 639, 50, 198}, {151, 0, -1, -1}}},
      // Rows 152..299 land at 2..149.
      {"top", 100, -150, {{2, 100, 152, 0}, {149, 100, 299, 0}, {150, 100, -1, -1}}},
      // Rows 0..148 land at 331..479.
      {"bottom", 100, 331, {{330, 100, -1, -1}, {331, 100, 0, 0}, {479, 100, 148, 0}}},
  };
  auto state = MakeState();
  FillRandom(state->LightSprite, 9, 1, 255);
  for (const EdgeCase& edge : edges) {
    SCOPED_TRACE(edge.edge);
    state->spriteX = edge.spriteX;
    state->spriteY = edge.spriteY;
    ComposeLightField(*state);
    for (const FieldProbe& probe : edge.probes) {
      const int expected =
          probe.spriteRow < 0
              ? 0
              : state->LightSprite[probe.spriteRow * kSpriteWidth + probe.spriteColumn];
      EXPECT_EQ(state->LightField[probe.fieldY * kScreenWidth + probe.fieldX], expected)
          << "field row " << probe.fieldY << ", column " << probe.fieldX;
    }
  }
}

TEST(StepEffect, FirstFrameShowsTheLightOneRowDownOneColumnLeft) {
  // A flat relief: the light image's top-left pixel lands at field (10, 5) after one step and
  // shows at screen column 9, row 6.
  auto state = MakeState();
  state->ReliefMap.fill(100);
  state->LightSprite.fill(0);
  state->LightSprite[0] = 200;
  PrepareEffect(*state);
  StepEffect(*state);
  EXPECT_EQ(state->LightField[5 * kScreenWidth + 10], 200);
  // With no slope, screen (x, y) reads field (x + 1, y - 1), so (9, 6) reads the lit (10, 5).
  EXPECT_EQ(state->FrameBuffer[6 * kScreenWidth + 9], 200);
  // The count takes in the whole frame, so screen rows 0 and 479 must be dark too.
  EXPECT_EQ(std::count(state->FrameBuffer.begin(), state->FrameBuffer.end(), 0), kScreenPixels - 1);
}

TEST(StepEffect, DarkLightImageGivesADarkFrame) {
  // The light image is not filled here; the test relies on MakeState leaving it zero. The relief
  // is random so that uneven slopes are covered as well.
  auto state = MakeState();
  FillRandom(state->ReliefMap, 3);
  PrepareEffect(*state);
  for (int frame = 0; frame < 3; ++frame) {
    StepEffect(*state);
  }
  EXPECT_TRUE(std::all_of(state->LightField.begin(), state->LightField.end(),
                          [](std::uint8_t v) { return v == 0; }));
  EXPECT_TRUE(std::all_of(state->FrameBuffer.begin(), state->FrameBuffer.end(),
                          [](std::uint8_t v) { return v == 0; }));
}

TEST(StepEffect, MatchesThePlainStepsOverAWholeBounce) {
  // Random images, drawn mostly pixel by pixel, and the program's own, mostly by windows.
  for (const bool programImages : {false, true}) {
    SCOPED_TRACE(programImages ? "the program's images" : "random images");
    auto state = MakeState();
    if (programImages) {
      const auto relief = MakeReliefImage();
      const auto light = MakeLightImage();
      std::copy(relief.begin(), relief.end(), state->ReliefMap.begin());
      std::copy(light.begin(), light.end(), state->LightSprite.begin());
    } else {
      FillRandom(state->ReliefMap, 11);
      FillRandom(state->LightSprite, 12);
    }
    PrepareEffect(*state);
    auto expected = std::make_unique<EffectState>(*state);
    for (int frame = 1; frame <= 270; ++frame) {
      StepEffect(*state);
      literal::StepEffect(*expected);
      ASSERT_EQ(state->spriteX, expected->spriteX) << frame;
      ASSERT_EQ(state->spriteY, expected->spriteY) << frame;
      ASSERT_TRUE(state->LightField == expected->LightField) << "frame " << frame;
      ASSERT_TRUE(state->FrameBuffer == expected->FrameBuffer) << "frame " << frame;
    }
  }
}

}  // namespace
