// Times StepEffect on the project's images: built natively and as WebAssembly, so the two can
// be set side by side. Both draw pixel by pixel, the way the web build draws (WebAssembly's byte
// shuffle is not in every browser, and one module cannot carry both), so the two time the same
// code. Prints one line:
//   frame step: best B us, median M us (R rounds of S steps)
//   frame_step_timing [FOLDER]   (the folder holding bump.pcx and BUMPMAP.PCX; default ".")
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "effect/effect_state.h"

namespace {

constexpr int kWarmUpSteps = 300;
constexpr int kRounds = 60;
constexpr int kStepsPerRound = 50;

EffectState state;

// StepEffect's own steps, drawn pixel by pixel.
void Step() {
  MoveLightSprite(state);
  RecomposeLightField(state);
  RenderReliefOverLastFrame(state.ReliefSlopes, state.LightField.data(), state.LitRows.data(),
                            state.centreX, state.centreY, state.FrameBuffer.data(),
                            state.DrawnRows.data(), ReliefPath::ByPixel);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const EffectStartResult start = StartEffect(state, folder);
  if (!start.ok()) {
    std::fprintf(stderr, "%s\n", DescribeStartFailure(start).c_str());
    return 1;
  }
  for (int i = 0; i < kWarmUpSteps; ++i) {
    Step();
  }
  std::vector<double> perStepUs;
  for (int round = 0; round < kRounds; ++round) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < kStepsPerRound; ++i) {
      Step();
    }
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - begin;
    perStepUs.push_back(spent.count() / kStepsPerRound);
  }
  std::sort(perStepUs.begin(), perStepUs.end());
  std::printf("frame step: best %.1f us, median %.1f us (%d rounds of %d steps)\n",
              perStepUs.front(), perStepUs[perStepUs.size() / 2], kRounds, kStepsPerRound);
  return 0;
}
