// The seeds and a fixed sweep of their mutations through the same checks the fuzzers run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>

#include "fuzz/fuzz_seeds.h"
#include "fuzz/pcx_input_checks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Feeds inputs to the two check functions and expects an empty string back from both. One test
// runs the seeds unchanged, the other runs altered copies made by Mutated. The file checks get one
// scratch path from the fixture, shared by the inputs in turn and removed after the test.
class FuzzCheckTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run side by side off each other's file.
  void SetUp() override {
    scratch_ = (std::filesystem::temp_directory_path() /
                ("quillmere-fuzz-check-" + std::to_string(getpid()) + ".pcx"))
                   .string();
  }
  void TearDown() override { std::filesystem::remove(scratch_); }

  std::string scratch_;
};

TEST_F(FuzzCheckTest, EverySeedPasses) {
  for (const FuzzSeed& seed : StreamSeeds()) {
    EXPECT_EQ(CheckStreamInput(seed.input.data(), seed.input.size()), "") << seed.name;
  }
  for (const FuzzSeed& seed : FileSeeds()) {
    EXPECT_EQ(CheckFileInput(seed.input.data(), seed.input.size(), scratch_.c_str()), "")
        << seed.name;
  }
}

// One random change of the kinds that matter here: a byte set, a run byte put in, a cut.
Bytes Mutated(Bytes input, std::mt19937& random) {
  static constexpr std::uint8_t kTokens[] = {0xC0, 0xC1, 0xFF, 0x0C, 0x00, 0xBF};
  const int edits = 1 + static_cast<int>(random() % 4);
  // Empty input is left alone: a remainder by a size of zero would be undefined.
  for (int e = 0; e < edits && !input.empty(); ++e) {
    const std::size_t at = random() % input.size();
    switch (random() % 4) {
      case 0:
        input[at] = static_cast<std::uint8_t>(random());
        break;
      case 1:
        input[at] = kTokens[random() % std::size(kTokens)];
        break;
      case 2:
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at),
                     kTokens[random() % std::size(kTokens)]);
        break;
      default:
        // Keeps at least one byte: of 10 bytes, a cut at 0 leaves 1, and a cut at 9 changes
        // nothing.
        input.resize(at + 1);
        break;
    }
  }
  return input;
}

TEST_F(FuzzCheckTest, MutatedSeedsPass) {
  // The fixed start value repeats the same mutations on each run. One generator serves both loops,
  // so a seed added early changes the mutations of those after it.
  std::mt19937 random(1);
  for (const FuzzSeed& seed : StreamSeeds()) {
    for (int i = 0; i < 2000; ++i) {
      const Bytes input = Mutated(seed.input, random);
      ASSERT_EQ(CheckStreamInput(input.data(), input.size()), "") << seed.name << " mutation " << i;
    }
  }
  for (const FuzzSeed& seed : FileSeeds()) {
    for (int i = 0; i < 100; ++i) {
      const Bytes input = Mutated(seed.input, random);
      ASSERT_EQ(CheckFileInput(input.data(), input.size(), scratch_.c_str()), "")
          << seed.name << " mutation " << i;
    }
  }
}

}  // namespace
