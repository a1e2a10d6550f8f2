// The program's local memory: LocalAlloc's blocks (zero-filled when asked) and LocalFree, with a
// count of the blocks not yet given back for the tests.
#include <cstdlib>
#include <cstring>

#include <windows.h>
#include "common/call_hook.h"
#include "common/layer_for_backends.h"

namespace {

int liveLocalBlocks = 0;

}  // namespace

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
  if (auto answer = standin::HookCall("LocalAlloc", {standin::Arg(flags), standin::Arg(bytes)})) {
    return reinterpret_cast<HLOCAL>(*answer);
  }
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) {
    return nullptr;
  }
  if ((flags & LMEM_ZEROINIT) != 0) {
    std::memset(block, 0, bytes);
  }
  ++liveLocalBlocks;
  return block;
}

HLOCAL WINAPI LocalFree(HLOCAL block) {
  if (auto answer = standin::HookCall("LocalFree", {standin::Arg(block)})) {
    return reinterpret_cast<HLOCAL>(*answer);
  }
  if (block != nullptr) {
    std::free(block);
    --liveLocalBlocks;
  }
  return nullptr;
}

namespace standin {

int LiveLocalBlocks() {
  return liveLocalBlocks;
}

}  // namespace standin
