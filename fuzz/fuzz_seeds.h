// The seed inputs of the PCX fuzzers, made in code: the reader's edge cases as small streams
// and files, and a whole small image as the image maker writes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FuzzSeed {
  std::string name;                 // a file name for the corpus, e.g. "pair-193"
  std::vector<std::uint8_t> input;  // a whole fuzzer input, control bytes included
};

// Inputs for CheckStreamInput (pcx_stream_fuzzer).
std::vector<FuzzSeed> StreamSeeds();
// Inputs for CheckFileInput (pcx_file_fuzzer).
std::vector<FuzzSeed> FileSeeds();
