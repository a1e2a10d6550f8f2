// Each of the effect's steps beside its plain, pixel-by-pixel reference, measured in one run;
// at the end a table gives reference time over real time for each pair, with the build that made
// them (the references' speed depends on the compiler's flags as much as the real code's does),
// and the frame step beside the cache floor: the least the bytes one frame touches can cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "tools/plain_pcx_decoder.h"

namespace {

constexpr const char* kBuildDescription = QUILLMERE_BUILD_DESCRIPTION;

std::unique_ptr<EffectState> StartedState() {
  auto state = std::make_unique<EffectState>();
  const EffectStartResult started = StartEffect(*state, QUILLMERE_IMAGE_DIR);
  if (!started.ok()) {
    std::fprintf(stderr, "%s\n", DescribeStartFailure(started).c_str());
    std::exit(1);
  }
  return state;
}

// The scratch image the reader is timed on: a unique name in the build's own folder, so that
// runs side by side, or by another user, never read each other's file; removed at exit.
class ScratchFile {
 public:
  ~ScratchFile() {
    if (!path_.empty()) {
      std::remove(path_.c_str());
    }
  }

  // Creates the file empty and returns its name; ends the program with a message on failure.
  const std::string& Create() {
    std::string name = std::string(QUILLMERE_BENCH_SCRATCH_DIR) + "/noise-XXXXXX.pcx";
    const int descriptor = mkstemps(name.data(), 4);
    if (descriptor < 0) {
      Fail("cannot create a scratch image in '" + std::string(QUILLMERE_BENCH_SCRATCH_DIR) + "'",
           errno);
    }
    path_ = name;
    close(descriptor);
    return path_;
  }

  [[noreturn]] static void Fail(const std::string& what, int errorNumber) {
    std::fprintf(stderr, "effect_bench: %s: %s\n", what.c_str(), std::strerror(errorNumber));
    std::exit(1);
  }

 private:
  std::string path_;
};

ScratchFile scratchImage;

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
    const std::string file = scratchImage.Create();
    errno = 0;
    if (!WriteFileBytes(file, EncodePcx(pixels.data(), kScreenWidth, kScreenHeight, palette))) {
      ScratchFile::Fail("cannot write the scratch image '" + file + "'", errno != 0 ? errno : EIO);
    }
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

// The frame step on one path: pixel by pixel, as a processor without a byte shuffle draws, or by
// the shuffles of processors without the permute.
template <ReliefPath Path>
void StepOnPath(EffectState& state) {
  MoveLightSprite(state);
  RecomposeLightField(state);
  RenderReliefOverLastFrame(state.ReliefSlopes, state.LightField.data(), state.LitRows.data(),
                            state.centreX, state.centreY, state.FrameBuffer.data(),
                            state.DrawnRows.data(), Path);
}

// The least a frame can cost from cache: the bytes the step must touch (the relief and the light
// image read, the frame written) moved as fast as the library moves bytes, and nothing else.
void BM_CacheFloor(benchmark::State& run) {
  auto state = StartedState();
  for (auto _ : run) {
    std::memcpy(state->FrameBuffer.data(), state->ReliefMap.data(), kScreenPixels);
    // Four words at a time, each into its own fold, so the reads need not wait on each other.
    const std::uint8_t* light = state->LightSprite.data();
    std::uint64_t a = 0, b = 0, c = 0, d = 0;
    for (int i = 0; i + 32 <= kSpritePixels; i += 32) {
      std::uint64_t words[4];
      std::memcpy(words, light + i, sizeof words);
      a ^= words[0];
      b ^= words[1];
      c ^= words[2];
      d ^= words[3];
    }
    benchmark::DoNotOptimize(a ^ b ^ c ^ d);
    benchmark::DoNotOptimize(state->FrameBuffer.data());
    benchmark::ClobberMemory();
  }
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

// The renderer as each frame runs it: slopes worked out at start-up, the lit area known, over
// the frame before (here the same frame, so nothing is left to clear).
void BM_RenderReliefOverLastFrame(benchmark::State& run) {
  auto state = StartedState();
  // Frame 20: the whole light image is on screen, the most work a frame can be.
  for (int i = 0; i < 20; ++i) {
    StepEffect(*state);
  }
  for (auto _ : run) {
    RenderReliefOverLastFrame(state->ReliefSlopes, state->LightField.data(), state->LitRows.data(),
                              state->centreX, state->centreY, state->FrameBuffer.data(),
                              state->DrawnRows.data());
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

// As each frame does it: the light image's old columns cleared, its new ones pasted.
void RealCompose(EffectState& state) {
  RecomposeLightField(state);
}

PcxResult RealLoad(const char* file, std::uint8_t* pixels, std::uint8_t* palette,
                   std::int32_t count) {
  return LoadPcxImage(file, pixels, palette, count);
}

PcxResult LiteralLoad(const char* file, std::uint8_t* pixels, std::uint8_t* palette,
                      std::int32_t count) {
  return PlainLoadPcxImage(file, pixels, palette, count);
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

// Keeps each benchmark's fastest time per iteration over its repetitions, to print the ratios
// at the end. The fastest run is the one least disturbed by whatever else the machine does.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // `judge`: print each ratio's verdict against its goal; a short run only shows the figures.
  RatioReporter(OutputOptions options, bool judge) : ConsoleReporter(options), judge_(judge) {}

  // A short run leaves out the machine's description (and the library's own warnings) too.
  bool ReportContext(const Context& context) override {
    return judge_ ? ConsoleReporter::ReportContext(context) : true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min" && !run.error_occurred) {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    const struct {
      const char* what;
      const char* real;
      const char* reference;
      double goal;  // 0: measured only
    } pairs[] = {
        {"StepEffect", "StepEffect/real", "StepEffect/literal", 7},
        {"StepEffect, pixel by pixel", "StepEffect/by-pixel", "StepEffect/literal", 0},
        {"StepEffect, by 16-byte shuffle", "StepEffect/by-shuffle", "StepEffect/literal", 0},
        {"StepEffect, by 32-byte shuffle", "StepEffect/by-wide-shuffle", "StepEffect/literal", 0},
        {"RenderRelief, as a frame runs it", "RenderRelief/real", "RenderRelief/literal", 2.5},
        {"RenderRelief, from the relief", "RenderRelief/relief", "RenderRelief/literal", 0},
        {"clear and paste", "ComposeLightField/real", "ComposeLightField/literal", 10},
        {"LoadPcxImage, incompressible", "LoadPcxImage/real/noise", "LoadPcxImage/literal/noise",
         3},
        {"LoadPcxImage, bump.pcx", "LoadPcxImage/real/bump", "LoadPcxImage/literal/bump", 0},
    };
    std::printf("\nbuild: %s\n", kBuildDescription);
    std::printf("%-34s %14s %14s %8s  %s\n", "speed-up over the plain reference", "real",
                "reference", "ratio", "goal");
    for (const auto& pair : pairs) {
      const auto real = times_.find(pair.real);
      const auto reference = times_.find(pair.reference);
      if (real == times_.end() || reference == times_.end()) {
        continue;
      }
      const double ratio = reference->second / real->second;
      std::printf("%-34s %11.1f us %11.1f us %7.2fx  ", pair.what, real->second / 1000,
                  reference->second / 1000, ratio);
      if (pair.goal == 0) {
        std::printf("measured only\n");
      } else if (judge_) {
        std::printf("at least %.1fx: %s\n", pair.goal, ratio >= pair.goal ? "met" : "NOT MET");
      } else {
        std::printf("at least %.1fx\n", pair.goal);
      }
    }
    PrintFloor();
    if (!judge_) {
      std::printf("(a short run: the figures show that the benchmark works and judge nothing)\n");
    }
  }

 private:
  // The step beside the least its bytes can cost, measured in the same run; and the step on
  // the paths of processors that lack the faster ones, beside it too.
  void PrintFloor() const {
    const struct {
      const char* what;
      const char* step;
      double goal;  // 0: measured only
    } steps[] = {
        {"StepEffect", "StepEffect/real", 3},
        {"StepEffect, by 32-byte shuffle", "StepEffect/by-wide-shuffle", 0},
        {"StepEffect, by 16-byte shuffle", "StepEffect/by-shuffle", 0},
    };
    const auto floor = times_.find("CacheFloor");
    if (floor == times_.end()) {
      return;
    }
    std::printf("\n%-34s %14s %14s %8s  %s\n", "the step over the cache floor", "step", "floor",
                "ratio", "goal");
    for (const auto& entry : steps) {
      const auto step = times_.find(entry.step);
      if (step == times_.end()) {
        continue;
      }
      const double ratio = step->second / floor->second;
      std::printf("%-34s %11.1f us %11.1f us %7.2fx  ", entry.what, step->second / 1000,
                  floor->second / 1000, ratio);
      if (entry.goal == 0) {
        std::printf("measured only\n");
      } else if (judge_) {
        std::printf("at most %.1fx: %s\n", entry.goal, ratio <= entry.goal ? "met" : "NOT MET");
      } else {
        std::printf("at most %.1fx\n", entry.goal);
      }
    }
  }

  bool judge_;
  std::map<std::string, double> times_;
};

// Colour only on a terminal that shows it, unless --benchmark_color says otherwise.
benchmark::ConsoleReporter::OutputOptions ConsoleOptions(const std::vector<char*>& arguments) {
  bool colour = isatty(STDOUT_FILENO) == 1;
  const char* terminal = std::getenv("TERM");
  if (terminal == nullptr || std::strcmp(terminal, "dumb") == 0) {
    colour = false;
  }
  const std::string flag = "--benchmark_color=";
  for (const char* argument : arguments) {
    const std::string given = argument;
    if (given.rfind(flag, 0) == 0) {
      const std::string value = given.substr(flag.size());
      if (value == "true" || value == "yes" || value == "1") {
        colour = true;
      } else if (value == "false" || value == "no" || value == "0") {
        colour = false;
      }
    }
  }
  return colour ? benchmark::ConsoleReporter::OO_ColorTabular
                : benchmark::ConsoleReporter::OO_Tabular;
}

}  // namespace

// Registers a benchmark that also reports its fastest repetition, "min".
template <typename... Arguments>
void Register(const char* name, Arguments&&... arguments) {
  benchmark::RegisterBenchmark(name, std::forward<Arguments>(arguments)...)
      ->ComputeStatistics("min", [](const std::vector<double>& times) {
        return *std::min_element(times.begin(), times.end());
      });
}

int main(int argc, char** argv) {
  Register("StepEffect/real", BM_StepEffect<RealStep>);
  Register("StepEffect/literal", BM_StepEffect<literal::StepEffect>);
  Register("StepEffect/by-pixel", BM_StepEffect<StepOnPath<ReliefPath::ByPixel>>);
  Register("StepEffect/by-shuffle", BM_StepEffect<StepOnPath<ReliefPath::ByShuffle>>);
  Register("StepEffect/by-wide-shuffle", BM_StepEffect<StepOnPath<ReliefPath::ByWideShuffle>>);
  Register("CacheFloor", BM_CacheFloor);
  Register("RenderRelief/real", BM_RenderReliefOverLastFrame);
  Register("RenderRelief/relief", BM_RenderRelief<RenderRelief>);
  Register("RenderRelief/literal", BM_RenderRelief<literal::RenderRelief>);
  Register("ComposeLightField/real", BM_ComposeLightField<RealCompose>);
  Register("ComposeLightField/literal", BM_ComposeLightField<literal::ComposeLightField>);
  const std::string bump = std::string(QUILLMERE_IMAGE_DIR) + "/bump.pcx";
  Register("LoadPcxImage/real/noise", BM_LoadPcxImage<RealLoad>, IncompressibleImage());
  Register("LoadPcxImage/literal/noise", BM_LoadPcxImage<LiteralLoad>, IncompressibleImage());
  Register("LoadPcxImage/real/bump", BM_LoadPcxImage<RealLoad>, bump);
  Register("LoadPcxImage/literal/bump", BM_LoadPcxImage<LiteralLoad>, bump);

  // --short: a quick run that shows the benchmark builds and runs, for the test command. Its
  // figures are noise, so it prints no verdict.
  std::vector<char*> arguments;
  bool shortRun = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--short") == 0) {
      shortRun = true;
    } else {
      arguments.push_back(argv[i]);
    }
  }

  // Unless told otherwise: several short repetitions of each, interleaved at random, so that a
  // disturbance hits the real code and its reference alike.
  std::string repetitions = shortRun ? "--benchmark_repetitions=2" : "--benchmark_repetitions=9";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::string minTime = shortRun ? "--benchmark_min_time=0.001" : "--benchmark_min_time=0.05";
  std::string aggregates = "--benchmark_display_aggregates_only=true";
  for (std::string* option : {&repetitions, &interleaving, &minTime, &aggregates}) {
    const std::string name = option->substr(0, option->find('='));
    if (std::none_of(arguments.begin(), arguments.end(),
                     [&](const char* a) { return std::string(a).rfind(name, 0) == 0; })) {
      arguments.push_back(option->data());
    }
  }
  const benchmark::ConsoleReporter::OutputOptions console = ConsoleOptions(arguments);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
    return 2;
  }
  RatioReporter reporter(console, !shortRun);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
