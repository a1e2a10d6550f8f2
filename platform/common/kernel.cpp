// The kernel calls: the module handle, the start-up information and zero-filled memory.
#include <cstdlib>
#include <cstring>

#include <windows.h>
#include "common/call_hook.h"
#include "common/shared_layer.h"

namespace {

// The program's one module; only its address is ever used.
char theModule;
int liveLocalBlocks = 0;
// Nothing here starts a process with a show state unless a test says it did.
int startupShowState = -1;

}  // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  if (auto answer = standin::HookCall("GetModuleHandleA", {standin::Arg(moduleName)})) {
    return reinterpret_cast<HMODULE>(*answer);
  }
  // Only the program's own module is known.
  return moduleName == nullptr ? reinterpret_cast<HMODULE>(&theModule) : nullptr;
}

void WINAPI GetStartupInfoA(STARTUPINFOA* info) {
  if (standin::HookCall("GetStartupInfoA", {standin::Arg(info)}) || info == nullptr) {
    return;
  }
  info->cb = sizeof(STARTUPINFOA);
  info->dwFlags = startupShowState >= 0 ? STARTF_USESHOWWINDOW : 0;
  info->wShowWindow = static_cast<WORD>(startupShowState >= 0 ? startupShowState : 0);
}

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

void SetStartupShowState(int showState) {
  startupShowState = showState;
}

void ResetKernel() {
  startupShowState = -1;
}

}  // namespace standin
