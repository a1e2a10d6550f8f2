// What the image-tool tests share: a fresh folder for each test, running a program in it, and
// reading back what the effect would read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct ProgramRun {
  int exitCode;
  std::string out;    // standard output
  std::string error;  // standard error
};

// Runs `program` with `arguments` (shell syntax) from `folder`.
ProgramRun RunIn(const std::filesystem::path& folder, const std::string& program,
                 const std::string& arguments);

Bytes ReadBytes(const std::filesystem::path& path);

// The picture in a PCX file as the effect takes it: `pixelCount` bytes through LoadPcxImage,
// and the palette at the file's end. Fails the test when the reader cannot read it whole.
struct EffectRead {
  Bytes pixels;
  Bytes palette;
};
EffectRead ReadAsTheEffectDoes(const std::filesystem::path& path, int pixelCount);

// An empty folder of the test's own, removed afterwards.
class ToolFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path folder_;
};
