// The careful port's own plain effect makes our effect's pictures: the same colours, and the
// same frame, byte for byte, at every step along the light image's path.
//
// Usage: plain_effect_check IMAGE_DIR [FRAMES]   (default 1000 frames)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "effect/effect_state.h"
#include "effect/lighting_palette.h"
#include "plain_effect.h"

// Runs both effects in step from the same images and stops at the first difference. Exits with 0
// when all agree, 1 on a failed start or a difference, 2 without a folder.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: plain_effect_check IMAGE_DIR [FRAMES]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int frames = argc > 2 ? std::atoi(argv[2]) : 1000;
  auto ours = std::make_unique<EffectState>();
  const EffectStartResult started = StartEffect(*ours, folder);
  auto theirs = std::make_unique<plain::Effect>();
  std::string why;
  // The plain effect is started only if ours did, so `why` is filled only when the plain one
  // failed.
  if (!started.ok() || !plain::Start(*theirs, folder, why)) {
    std::fprintf(stderr, "plain_effect_check: %s\n",
                 started.ok() ? why.c_str() : DescribeStartFailure(started).c_str());
    return 1;
  }

  PaletteEntry ramp[kPaletteSize];
  BuildLightingPalette(ramp);
  const auto plainRamp = plain::LightingRamp();
  // Frames hold palette indices, so comparing them would not show a wrong colour; the ramps are
  // compared on their own.
  for (int i = 0; i < kPaletteSize; ++i) {
    if (ramp[i].red != plainRamp[i][0] || ramp[i].green != plainRamp[i][1] ||
        ramp[i].blue != plainRamp[i][2]) {
      std::fprintf(stderr, "FAIL: colour %d differs\n", i);
      return 1;
    }
  }
  for (int frame = 1; frame <= frames; ++frame) {
    StepEffect(*ours);
    plain::Step(*theirs);
    if (std::memcmp(ours->FrameBuffer.data(), theirs->frame.data(), kScreenPixels) != 0) {
      int p = 0;
      // Needs no bound: memcmp has just found a difference within the first kScreenPixels bytes.
      while (ours->FrameBuffer[p] == theirs->frame[p]) {
        ++p;
      }
      // The index splits into column and row: 1290 is x 10, y 2.
      std::fprintf(stderr, "FAIL: frame %d differs first at x %d y %d (%d, plainly %d)\n", frame,
                   p % kScreenWidth, p / kScreenWidth, ours->FrameBuffer[p], theirs->frame[p]);
      return 1;
    }
  }
  std::printf("PASS: the plain effect made the same %d frames and the same colours\n", frames);
  return 0;
}
