// libFuzzer entry: the PCX run-length decoder on one in-memory stream.
#include <cstdio>
#include <cstdlib>

#include "fuzz/pcx_input_checks.h"

// Called by libFuzzer once for each input; a fault aborts with its description.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = CheckStreamInput(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "pcx_stream_fuzzer: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
