// Each of the effect's steps beside its plain, pixel-by-pixel reference, measured in one run;
// at the end a table gives reference time over real time for each pair.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "effect/effect_state.h"
#include "effect/pcx_reader.h"
#include "effect/relief_renderer.h"
#include "literal_reference.h"
#include "tools/pcx_writer.h"

namespace {

std::unique_ptr<EffectState> StartedState() {
  auto state = std::make_unique<EffectState>();
  const EffectStartResult started = StartEffect(*state, QUILLMERE_IMAGE_DIR);
  if (!started.ok()) {
    std::fprintf(stderr, "%s\n", DescribeStartFailure(started).c_str());
    std::exit(1);
  }
  return state;
}

// A 640 x 480 image of random bytes: about half of them need a pair, so the file is larger
// than the image and nothing compresses.
const std::string& IncompressibleImage() {
  static const std::string path = [] {
    std::vector<std::uint8_t> pixels(kScreenPixels);
    std::mt19937 random(42);
    for (auto& p : pixels) {
      p = static_cast<std::uint8_t>(random());
    }
    PaletteEntry palette[kPaletteSize] = {};
    const std::string file =
        (std::filesystem::temp_directory_path() / "quillmere-bench-noise.pcx").string();
    WriteFileBytes(file, EncodePcx(pixels.data(), kScreenWidth, kScreenHeight, palette));
    return file;
  }();
  return path;
}

template <void (*Step)(EffectState&)>
void BM_StepEffect(benchmark::State& run) {
  auto state = StartedState();
  for (auto _ : run) {
    Step(*state);
    benchmark::DoNotOptimize(state->FrameBuffer.data());
  }
}

void RealStep(EffectState& state) {
  StepEffect(state);
}

template <void (*Render)(const std::uint8_t*, const std::uint8_t*, std::int32_t, std::int32_t,
                         std::uint8_t*)>
void BM_RenderRelief(benchmark::State& run) {
  auto state = StartedState();
  // Frame 20: the whole light image is on screen, the most work a frame can be.
  for (int i = 0; i < 20; ++i) {
    StepEffect(*state);
  }
  for (auto _ : run) {
    Render(state->ReliefMap.data(), state->LightField.data(), state->centreX, state->centreY,
           state->FrameBuffer.data());
    benchmark::DoNotOptimize(state->FrameBuffer.data());
  }
}

// The renderer as each frame runs it: slopes worked out at start-up, the lit area known.
void BM_RenderReliefFromSlopes(benchmark::State& run) {
  auto state = StartedState();
  // Frame 20: the whole light image is on screen, the most work a frame can be.
  for (int i = 0; i < 20; ++i) {
    StepEffect(*state);
  }
  for (auto _ : run) {
    RenderReliefFromSlopes(state->ReliefSlope.data(), state->LightField.data(), PastedArea(*state),
                           state->centreX, state->centreY, state->FrameBuffer.data());
    benchmark::DoNotOptimize(state->FrameBuffer.data());
  }
}

template <void (*Compose)(EffectState&)>
void BM_ComposeLightField(benchmark::State& run) {
  auto state = StartedState();
  for (auto _ : run) {
    MoveLightSprite(*state);
    Compose(*state);
    benchmark::DoNotOptimize(state->LightField.data());
  }
}

void RealCompose(EffectState& state) {
  ComposeLightField(state);
}

PcxResult RealLoad(const char* file, std::uint8_t* pixels, std::uint8_t* palette,
                   std::int32_t count) {
  return LoadPcxImage(file, pixels, palette, count);
}

PcxResult LiteralLoad(const char* file, std::uint8_t* pixels, std::uint8_t* palette,
                      std::int32_t count) {
  return literal::LoadPcxImage(file, pixels, palette, count) ? PcxResult::Ok
                                                             : PcxResult::StreamEnded;
}

template <PcxResult (*Load)(const char*, std::uint8_t*, std::uint8_t*, std::int32_t)>
void BM_LoadPcxImage(benchmark::State& run, std::string file) {
  auto state = std::make_unique<EffectState>();
  for (auto _ : run) {
    if (Load(file.c_str(), state->ReliefMap.data(), state->filePalette.data(), kScreenPixels) !=
        PcxResult::Ok) {
      run.SkipWithError("the image could not be read");
      break;
    }
    benchmark::DoNotOptimize(state->ReliefMap.data());
  }
}

// Keeps each benchmark's time per iteration, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    const struct {
      const char* what;
      const char* real;
      const char* reference;
    } pairs[] = {
        {"StepEffect", "StepEffect/real", "StepEffect/literal"},
        {"RenderRelief, as a frame runs it", "RenderRelief/real", "RenderRelief/literal"},
        {"RenderRelief, from the relief", "RenderRelief/relief", "RenderRelief/literal"},
        {"clear and paste", "ComposeLightField/real", "ComposeLightField/literal"},
        {"LoadPcxImage, incompressible", "LoadPcxImage/real/noise", "LoadPcxImage/literal/noise"},
        {"LoadPcxImage, bump.pcx", "LoadPcxImage/real/bump", "LoadPcxImage/literal/bump"},
    };
    std::printf("\n%-34s %14s %14s %8s\n", "speed-up over the plain reference", "real", "reference",
                "ratio");
    for (const auto& pair : pairs) {
      const auto real = times_.find(pair.real);
      const auto reference = times_.find(pair.reference);
      if (real == times_.end() || reference == times_.end()) {
        continue;
      }
      std::printf("%-34s %11.1f us %11.1f us %7.2fx\n", pair.what, real->second / 1000,
                  reference->second / 1000, reference->second / real->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("StepEffect/real", BM_StepEffect<RealStep>);
  benchmark::RegisterBenchmark("StepEffect/literal", BM_StepEffect<literal::StepEffect>);
  benchmark::RegisterBenchmark("RenderRelief/real", BM_RenderReliefFromSlopes);
  benchmark::RegisterBenchmark("RenderRelief/relief", BM_RenderRelief<RenderRelief>);
  benchmark::RegisterBenchmark("RenderRelief/literal", BM_RenderRelief<literal::RenderRelief>);
  benchmark::RegisterBenchmark("ComposeLightField/real", BM_ComposeLightField<RealCompose>);
  benchmark::RegisterBenchmark("ComposeLightField/literal",
                               BM_ComposeLightField<literal::ComposeLightField>);
  const std::string bump = std::string(QUILLMERE_IMAGE_DIR) + "/bump.pcx";
  benchmark::RegisterBenchmark("LoadPcxImage/real/noise", BM_LoadPcxImage<RealLoad>,
                               IncompressibleImage());
  benchmark::RegisterBenchmark("LoadPcxImage/literal/noise", BM_LoadPcxImage<LiteralLoad>,
                               IncompressibleImage());
  benchmark::RegisterBenchmark("LoadPcxImage/real/bump", BM_LoadPcxImage<RealLoad>, bump);
  benchmark::RegisterBenchmark("LoadPcxImage/literal/bump", BM_LoadPcxImage<LiteralLoad>, bump);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
