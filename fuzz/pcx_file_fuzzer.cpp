// libFuzzer entry: the PCX reader on one file, written to a scratch file of this process.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz/pcx_input_checks.h"

namespace {

// One scratch file a process, so parallel fuzzing jobs never share it; removed at exit. Kept
// in a plain array, which outlives every exit handler.
char scratchPath[4096];

void RemoveScratchFile() {
  std::remove(scratchPath);
}

const char* ScratchPath() {
  if (scratchPath[0] == '\0') {
    const char* folder = std::getenv("TMPDIR");
    std::snprintf(scratchPath, sizeof scratchPath, "%s/pcx_file_fuzzer.%d.pcx",
                  folder && *folder ? folder : "/tmp", static_cast<int>(getpid()));
    std::atexit(RemoveScratchFile);
  }
  return scratchPath;
}

}  // namespace

// Called by libFuzzer once for each input; a fault aborts with its description.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = CheckFileInput(data, size, ScratchPath());
  if (!fault.empty()) {
    std::fprintf(stderr, "pcx_file_fuzzer: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
