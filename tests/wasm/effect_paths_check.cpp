// The renderer's paths as WebAssembly, under Node.js: the step's way (each light field rebuilt
// over the last one, each frame drawn over the last one, the light jumping on, off and to each
// edge) on every path the module draws by, frame after frame against the plain formula, on
// reliefs smooth, rough, steepest and banded and at centres that push lookups off the field.
// The native effect tests hold the processor's paths to the same; this holds the module's
// own, which run only in a browser or here.
//   effect_paths_check by-shuffle|by-pixel   (the fastest path the module must have)
// Exit status 0 when every frame matches, 1 at the first that differs (saying where).
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "effect/effect_state.h"
#include "literal_reference.h"
#include "tools/effect_images.h"

namespace {

enum class Relief { Program, Rough, Steepest, Banded, Random };
constexpr const char* kReliefNames[] = {"the program's", "rough", "steepest", "banded", "random"};

template <typename Buffer>
void FillRandom(Buffer& bytes, std::uint32_t seed, int low, int high) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(low, high);
  for (auto& b : bytes) {
    b = static_cast<std::uint8_t>(value(random));
  }
}

// Rough: heights 0..100, whose blocks need more windows than the first ones, and more such
// blocks than have room; steepest: slopes of -128 and 127 only; banded: the program's relief
// with rows of the steepest between; random: nearly every block pixel by pixel.
void MakeRelief(EffectState& state, Relief kind) {
  const auto program = MakeReliefImage();
  for (int p = 0; p < kScreenPixels; ++p) {
    const std::uint8_t steepest = ((p + 1) / 2) % 2 == 0 ? 0 : 255;
    const bool band = (p / kScreenWidth) % 9 < 2;
    state.ReliefMap[p] =
        kind == Relief::Steepest || (kind == Relief::Banded && band) ? steepest : program[p];
  }
  if (kind == Relief::Rough) {
    FillRandom(state.ReliefMap, 98, 0, 100);
  } else if (kind == Relief::Random) {
    FillRandom(state.ReliefMap, 99, 0, 255);
  }
}

// The program's light, with dark rows and dark margins of every width cut into it.
void MakePatchyLight(EffectState& state) {
  const auto light = MakeLightImage();
  for (int r = 0; r < kSpriteHeight; ++r) {
    const int margin = (r * 37) % 230;
    for (int i = 0; i < kSpriteWidth; ++i) {
      const bool dark = r % 7 == 3 || i < margin || i >= kSpriteWidth - margin / 2;
      state.LightSprite[r * kSpriteWidth + i] = dark ? 0 : light[r * kSpriteWidth + i];
    }
  }
}

const char* PathName(ReliefPath path) {
  return path == ReliefPath::ByShuffle ? "by-shuffle"
         : path == ReliefPath::ByPixel ? "by-pixel"
                                       : "other";
}

// '' when every frame on `path` is the plain formula's, else where the first differs.
std::string CheckFrames(Relief relief, ReliefPath path, int centreX, int centreY) {
  const struct {
    int spriteX, spriteY;
  } places[] = {{0, 0},    {10, 5},     {441, 331},  {700, 100}, {-200, -150}, {-190, -145},
                {120, 90}, {441, -150}, {-200, 331}, {130, 95},  {100, 480},   {300, 200}};
  auto state = std::make_unique<EffectState>();
  auto expected = std::make_unique<EffectState>();
  MakeRelief(*state, relief);
  MakePatchyLight(*state);
  // Stale light and a stale frame, which the first step clears.
  FillRandom(state->LightField, 31, 0, 255);
  FillRandom(state->FrameBuffer, 32, 0, 255);
  PrepareEffect(*state);
  expected->FrameBuffer = state->FrameBuffer;
  expected->LightSprite = state->LightSprite;
  for (const auto& place : places) {
    state->spriteX = expected->spriteX = place.spriteX;
    state->spriteY = expected->spriteY = place.spriteY;
    RecomposeLightField(*state);
    literal::ComposeLightField(*expected);
    RenderReliefOverLastFrame(state->ReliefSlopes, state->LightField.data(), state->LitRows.data(),
                              centreX, centreY, state->FrameBuffer.data(), state->DrawnRows.data(),
                              path);
    literal::RenderRelief(state->ReliefMap.data(), expected->LightField.data(), centreX, centreY,
                          expected->FrameBuffer.data());
    for (int p = 0; p < kScreenPixels; ++p) {
      if (state->FrameBuffer[p] != expected->FrameBuffer[p]) {
        char where[200];
        std::snprintf(where, sizeof where,
                      "%s relief, %s, centre (%d, %d), light at (%d, %d): pixel (%d, %d) is %u, "
                      "not %u",
                      kReliefNames[static_cast<int>(relief)], PathName(path), centreX, centreY,
                      place.spriteX, place.spriteY, p % kScreenWidth, p / kScreenWidth,
                      state->FrameBuffer[p], expected->FrameBuffer[p]);
        return where;
      }
    }
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  const ReliefPath fastest = FastestReliefPath();
  if (argc != 2 || std::strcmp(argv[1], PathName(fastest)) != 0) {
    std::fprintf(stderr, "effect_paths_check: the module draws %s at best, not %s\n",
                 PathName(fastest), argc == 2 ? argv[1] : "(none named)");
    return 1;
  }
  std::vector<ReliefPath> paths{fastest};
  if (fastest != ReliefPath::ByPixel) {
    paths.push_back(ReliefPath::ByPixel);
  }
  int frames = 0;
  for (const Relief relief :
       {Relief::Program, Relief::Rough, Relief::Steepest, Relief::Banded, Relief::Random}) {
    for (const ReliefPath path : paths) {
      for (const auto& [centreX, centreY] : {std::pair{320, 240}, {0, 0}, {639, 479}}) {
        const std::string wrong = CheckFrames(relief, path, centreX, centreY);
        if (!wrong.empty()) {
          std::printf("%s\n", wrong.c_str());
          return 1;
        }
        frames += 12;
      }
    }
  }
  std::printf("%d frames on %zu paths (at best %s), each the plain formula's\n", frames,
              paths.size(), PathName(fastest));
  return 0;
}
