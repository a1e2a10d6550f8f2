#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "effect/effect_state.h"
#include "test_images.h"
#include "tools/effect_images.h"

namespace {

namespace fs = std::filesystem;

TEST(StartEffect, TheMadeImagesStartTheEffectAndLight) {
  auto state = MakeState();
  state->FrameBuffer.fill(9);
  const EffectStartResult started = StartEffect(*state, QUILLMERE_IMAGE_DIR);
  ASSERT_TRUE(started.ok()) << DescribeStartFailure(started);
  EXPECT_TRUE(
      std::equal(state->ReliefMap.begin(), state->ReliefMap.end(), MakeReliefImage().begin()));
  EXPECT_TRUE(
      std::equal(state->LightSprite.begin(), state->LightSprite.end(), MakeLightImage().begin()));
  EXPECT_EQ(state->centreX, 320);
  EXPECT_EQ(state->centreY, 240);
  EXPECT_EQ(state->spriteX, 0);
  EXPECT_EQ(state->spriteY, 0);
  EXPECT_EQ(state->stepX, 1);
  EXPECT_EQ(state->stepY, 1);
  EXPECT_TRUE(std::all_of(state->FrameBuffer.begin(), state->FrameBuffer.end(),
                          [](std::uint8_t v) { return v == 0; }));

  for (int frame = 0; frame < 40; ++frame) {
    StepEffect(*state);
  }
  // A lit frame with many shades, dark at the top and bottom rows.
  const std::set<std::uint8_t> shades(state->FrameBuffer.begin(), state->FrameBuffer.end());
  EXPECT_GT(shades.size(), 100u);
  EXPECT_GT(*shades.rbegin(), 200);
  EXPECT_TRUE(std::all_of(state->FrameBuffer.begin(), state->FrameBuffer.begin() + kScreenWidth,
                          [](std::uint8_t v) { return v == 0; }));
}

TEST(StartEffect, NamesTheFileThatCannotBeRead) {
  const fs::path folder = fs::temp_directory_path() / "quillmere-start-effect";
  fs::remove_all(folder);
  fs::create_directories(folder);
  auto state = MakeState();

  EffectStartResult started = StartEffect(*state, folder.string());
  EXPECT_STREQ(started.fileName, "bump.pcx");
  EXPECT_EQ(started.result, PcxResult::CannotOpen);
  EXPECT_EQ(DescribeStartFailure(started),
            "Cannot read bump.pcx: the file is missing or cannot be opened.");

  // With the relief in place, the light image is next.
  fs::copy_file(fs::path(QUILLMERE_IMAGE_DIR) / "bump.pcx", folder / "bump.pcx");
  std::ofstream(folder / "BUMPMAP.PCX") << "short";
  started = StartEffect(*state, folder.string());
  EXPECT_STREQ(started.fileName, "BUMPMAP.PCX");
  EXPECT_EQ(started.result, PcxResult::TooShort);
  EXPECT_NE(DescribeStartFailure(started).find("BUMPMAP.PCX"), std::string::npos);
  fs::remove_all(folder);
}

}  // namespace
