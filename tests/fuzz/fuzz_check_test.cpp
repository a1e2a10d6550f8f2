// The fuzzers' plain decoder against the reader's rules, and the seeds and a fixed sweep of
// their mutations through the same checks the fuzzers run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>

#include "fuzz/fuzz_seeds.h"
#include "fuzz/pcx_input_checks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct PlainCase {
  const char* what;
  Bytes stream;
  int pixelCount;
  Bytes made;  // the pixels made, in order
};

TEST(PlainDecodePcx, FollowsTheRunLengthRules) {
  const Bytes sixtyThreeThrees(63, 3);
  const PlainCase cases[] = {
      {"literals one a byte", {0, 5, 191}, 3, {0, 5, 191}},
      {"193, 200 is one 200", {193, 200, 1}, 2, {200, 1}},
      {"192, 7 makes nothing", {192, 7, 4}, 1, {4}},
      {"255, 3 is 63 threes", {255, 3}, 63, sixtyThreeThrees},
      {"a run is cut at the count", {1, 0xC5, 9, 2}, 3, {1, 9, 9}},
      {"it stops at the count", {1, 2, 3, 4}, 2, {1, 2}},
      {"a run byte with no value", {1, 0xC3}, 4, {1}},
      {"an empty stream", {}, 4, {}},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes pixels;
    const std::int32_t made = PlainDecodePcx(c.stream, c.pixelCount, pixels);
    ASSERT_EQ(made, static_cast<std::int32_t>(c.made.size()));
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + made), c.made);
  }
}

class FuzzCheckTest : public ::testing::Test {
 protected:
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
        input.resize(at + 1);
        break;
    }
  }
  return input;
}

TEST_F(FuzzCheckTest, MutatedSeedsPass) {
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
