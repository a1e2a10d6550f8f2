// Writes the effect's two input images, "bump.pcx" and "BUMPMAP.PCX", into a folder (the
// current directory, or the one named on the command line).
#include <cstdio>
#include <string>

#include "effect/effect_state.h"
#include "effect/lighting_palette.h"
#include "tools/effect_images.h"
#include "tools/pcx_writer.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [FOLDER]\n", argv[0]);
    return 2;
  }
  const std::string folder = argc == 2 ? std::string(argv[1]) + "/" : "";

  // The files carry the lighting ramp as their palette, so other viewers show them as the
  // effect would; the effect itself never reads it.
  PaletteEntry ramp[kPaletteSize];
  BuildLightingPalette(ramp);

  const auto relief = MakeReliefImage();
  const auto light = MakeLightImage();
  const struct {
    std::string path;
    const std::vector<std::uint8_t>& pixels;
    int width, height;
  } outputs[] = {
      {folder + kReliefFileName, relief, kScreenWidth, kScreenHeight},
      {folder + kSpriteFileName, light, kSpriteWidth, kSpriteHeight},
  };
  for (const auto& output : outputs) {
    if (!WriteFileBytes(output.path,
                        EncodePcx(output.pixels.data(), output.width, output.height, ramp))) {
      std::fprintf(stderr, "Cannot write %s\n", output.path.c_str());
      return 1;
    }
  }
  return 0;
}
