// Times StepEffect on the project's images on each path this build draws by: pixel by pixel
// and, where it has them, by byte shuffle and permute (natively as the processor has them; as
// WebAssembly, by shuffle in the module built with WebAssembly's SIMD, pixel by pixel in the
// other). Built natively and as both modules, so the figures can be set side by side. The paths
// are timed by turns, a round of each in turn. Prints one line a path:
//   frame step by PATH: best B us, median M us (R rounds of S steps)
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

// StepEffect's own steps, drawn on `path`. Each path draws the same picture and leaves the frame
// as the next step on any path expects it, so the paths can take turns.
void Step(ReliefPath path) {
  MoveLightSprite(state);
  RecomposeLightField(state);
  RenderReliefOverLastFrame(state.ReliefSlopes, state.LightField.data(), state.LitRows.data(),
                            state.centreX, state.centreY, state.FrameBuffer.data(),
                            state.DrawnRows.data(), path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const EffectStartResult start = StartEffect(state, folder);
  if (!start.ok()) {
    std::fprintf(stderr, "%s\n", DescribeStartFailure(start).c_str());
    return 1;
  }
  std::vector<ReliefPath> paths;
  for (const ReliefPath path : {ReliefPath::ByPixel, ReliefPath::ByShuffle,
                                ReliefPath::ByWideShuffle, ReliefPath::ByPermute}) {
    if (path <= FastestReliefPath()) {
      paths.push_back(path);
    }
  }
  for (const ReliefPath path : paths) {
    for (int i = 0; i < kWarmUpSteps; ++i) {
      Step(path);
    }
  }
  std::vector<std::vector<double>> perStepUs(paths.size());
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t p = 0; p < paths.size(); ++p) {
      const auto begin = std::chrono::steady_clock::now();
      for (int i = 0; i < kStepsPerRound; ++i) {
        Step(paths[p]);
      }
      const std::chrono::duration<double, std::micro> spent =
          std::chrono::steady_clock::now() - begin;
      perStepUs[p].push_back(spent.count() / kStepsPerRound);
    }
  }
  for (std::size_t p = 0; p < paths.size(); ++p) {
    std::vector<double>& times = perStepUs[p];
    std::sort(times.begin(), times.end());
    std::printf("frame step %s: best %.1f us, median %.1f us (%d rounds of %d steps)\n",
                ReliefPathName(paths[p]), times.front(), times[times.size() / 2], kRounds,
                kStepsPerRound);
  }
  return 0;
}
