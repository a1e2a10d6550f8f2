// The kernel calls: the module handle, the start-up information and zero-filled memory.
#include <cstdlib>
#include <cstring>

#include <windows.h>
#include "common/intercept.h"
#include "common/window_layer.h"

namespace {

// The program's one module; only its address is ever used.
char theModule;
int liveLocalBlocks = 0;

}  // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  if (auto answer = standin::InterceptCall("GetModuleHandleA", {standin::Arg(moduleName)})) {
    return reinterpret_cast<HMODULE>(*answer);
  }
  // Only the program's own module is known.
  return moduleName == nullptr ? reinterpret_cast<HMODULE>(&theModule) : nullptr;
}

void WINAPI GetStartupInfoA(STARTUPINFOA* info) {
  const auto answer = standin::InterceptCall("GetStartupInfoA", {standin::Arg(info)});
  if (info == nullptr) {
    return;
  }
  info->cb = sizeof(STARTUPINFOA);
  info->dwFlags = 0;
  info->wShowWindow = 0;
  // Nothing here starts a process with a show state; a backend's answer is taken as one.
  if (answer) {
    info->dwFlags = STARTF_USESHOWWINDOW;
    info->wShowWindow = static_cast<WORD>(*answer);
  }
}

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
  if (auto answer =
          standin::InterceptCall("LocalAlloc", {standin::Arg(flags), standin::Arg(bytes)})) {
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
  if (auto answer = standin::InterceptCall("LocalFree", {standin::Arg(block)})) {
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
