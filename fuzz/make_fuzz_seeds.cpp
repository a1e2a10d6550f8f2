// Writes the fuzzers' seed corpora: <folder>/stream/<name> and <folder>/file/<name>.
#include <cstdio>
#include <filesystem>

#include "fuzz/fuzz_seeds.h"
#include "tools/pcx_writer.h"

namespace {

bool WriteSeeds(const std::filesystem::path& folder, const std::vector<FuzzSeed>& seeds) {
  std::error_code error;
  // The error is not looked at here: without the folder the first write fails, and that is what
  // gets reported.
  std::filesystem::create_directories(folder, error);
  for (const FuzzSeed& seed : seeds) {
    const std::string path = (folder / seed.name).string();
    if (!WriteFileBytes(path, seed.input)) {
      std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  // The && stops at the first failure, so the file corpus is not begun when the stream corpus
  // cannot be written. Exit code 1 means a failed write, 2 a wrong command line.
  return WriteSeeds(folder / "stream", StreamSeeds()) && WriteSeeds(folder / "file", FileSeeds())
             ? 0
             : 1;
}
