// Writes a "bump.pcx" and "BUMPMAP.PCX" whose frames show every entry of the lighting ramp: a
// flat relief, so the light image is shown unbent, and a light image of diagonal bands 0 to 255.
// Any 200 x 149 part of it, the least of it that is ever on screen, holds all 256 values.
//
// Usage: windows_whole_ramp_images FOLDER
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "effect/effect_state.h"
#include "effect/lighting_palette.h"
#include "tools/pcx_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  PaletteEntry ramp[kPaletteSize];
  BuildLightingPalette(ramp);

  const std::vector<std::uint8_t> relief(kScreenPixels, 128);
  std::vector<std::uint8_t> light(kSpritePixels);
  for (int y = 0; y < kSpriteHeight; ++y) {
    for (int x = 0; x < kSpriteWidth; ++x) {
      light[static_cast<std::size_t>(y * kSpriteWidth + x)] = static_cast<std::uint8_t>(x + y);
    }
  }
  const bool written =
      WriteFileBytes(folder + kReliefFileName,
                     EncodePcx(relief.data(), kScreenWidth, kScreenHeight, ramp)) &&
      WriteFileBytes(folder + kSpriteFileName,
                     EncodePcx(light.data(), kSpriteWidth, kSpriteHeight, ramp));
  if (!written) {
    std::fprintf(stderr, "Cannot write the images into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
