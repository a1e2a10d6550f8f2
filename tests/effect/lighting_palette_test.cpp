#include "effect/lighting_palette.h"

#include <gtest/gtest.h>

namespace {

struct TellingRow {
  int index;
  int red, green, blue;
};

TEST(LightingPalette, TellingRowsComeOutExactly) {
  // Index 0 sits just past a quarter turn (its cosine is slightly negative) and index 255 just
  // short of full light, so both truncate one below the whole numbers they nearly reach.
  const TellingRow rows[] = {
      {0, 19, 9, 0},      {1, 20, 10, 1},     {2, 21, 10, 1},     {32, 44, 22, 3},
      {64, 68, 34, 5},    {128, 110, 55, 9},  {191, 138, 69, 12}, {224, 148, 75, 15},
      {240, 154, 81, 20}, {247, 156, 83, 22}, {248, 157, 83, 22}, {251, 157, 83, 22},
      {255, 157, 83, 22},
  };
  PaletteEntry table[kPaletteSize];
  BuildLightingPalette(table);
  for (const TellingRow& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(table[row.index].red, row.red);
    EXPECT_EQ(table[row.index].green, row.green);
    EXPECT_EQ(table[row.index].blue, row.blue);
  }
}

TEST(LightingPalette, RampNeverDarkensAndFlagsAreZero) {
  PaletteEntry table[kPaletteSize + 1];
  table[kPaletteSize] = {0xAB, 0xAB, 0xAB, 0xAB};  // the entry past the end stays untouched
  BuildLightingPalette(table);
  for (int e = 1; e < kPaletteSize; ++e) {
    SCOPED_TRACE(e);
    EXPECT_GE(table[e].red, table[e - 1].red);
    EXPECT_GE(table[e].green, table[e - 1].green);
    EXPECT_GE(table[e].blue, table[e - 1].blue);
  }
  for (int e = 0; e < kPaletteSize; ++e) {
    EXPECT_EQ(table[e].flags, 0) << e;
  }
  EXPECT_EQ(table[kPaletteSize].red, 0xAB);
  EXPECT_EQ(table[kPaletteSize].flags, 0xAB);
}

}  // namespace
