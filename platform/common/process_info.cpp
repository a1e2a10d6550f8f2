// What the program asks of its own process: its module handle and the program's path, the
// start-up information and the current folder.
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>
#include "common/call_hook.h"
#include "common/layer_for_backends.h"

namespace {

// The program's one module; only its address is ever used.
char theModule;
// Nothing here starts a process with a show state unless a test says it did.
int startupShowState = -1;

// The running program's file, links followed: the kernel's own link to it where /proc is there;
// elsewhere (a root without /proc) the path it was started by, which a shell found on PATH for a
// bare name. "" when neither can be had.
std::string ProgramPath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) {
      break;
    }
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
  const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started == nullptr) {
    return "";
  }
  char* full = realpath(started, nullptr);
  if (full == nullptr) {
    return "";
  }
  path = full;
  std::free(full);
  return path;
}

}  // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  if (auto answer = standin::HookCall("GetModuleHandleA", {standin::Arg(moduleName)})) {
    return reinterpret_cast<HMODULE>(*answer);
  }
  // Only the program's own module is known.
  return moduleName == nullptr ? reinterpret_cast<HMODULE>(&theModule) : nullptr;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD bufferLength) {
  using standin::Arg;
  if (auto answer =
          standin::HookCall("GetModuleFileNameA", {Arg(module), Arg(buffer), Arg(bufferLength)})) {
    return static_cast<DWORD>(*answer);
  }
  if ((module != nullptr && module != reinterpret_cast<HMODULE>(&theModule)) || buffer == nullptr ||
      bufferLength == 0) {
    return 0;
  }
  const std::string path = ProgramPath();
  if (path.empty()) {
    return 0;
  }
  if (path.size() + 1 > bufferLength) {
    std::memcpy(buffer, path.data(), bufferLength - 1);
    buffer[bufferLength - 1] = '\0';
    return bufferLength;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

void WINAPI GetStartupInfoA(STARTUPINFOA* info) {
  if (standin::HookCall("GetStartupInfoA", {standin::Arg(info)}) || info == nullptr) {
    return;
  }
  info->cb = sizeof(STARTUPINFOA);
  info->dwFlags = startupShowState >= 0 ? STARTF_USESHOWWINDOW : 0;
  info->wShowWindow = static_cast<WORD>(startupShowState >= 0 ? startupShowState : 0);
}

DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  if (auto answer = standin::HookCall("GetCurrentDirectoryA",
                                      {standin::Arg(bufferLength), standin::Arg(buffer)})) {
    return static_cast<DWORD>(*answer);
  }
  // Paths have no fixed limit here: grown until getcwd takes the whole of it.
  std::string path(256, '\0');
  while (getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) {
      return 0;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t length = std::strlen(path.data());
  if (buffer == nullptr || length + 1 > bufferLength) {
    return static_cast<DWORD>(length + 1);
  }
  std::memcpy(buffer, path.data(), length + 1);
  return static_cast<DWORD>(length);
}

namespace standin {

void SetStartupShowState(int showState) {
  startupShowState = showState;
}

void ResetProcessInfo() {
  startupShowState = -1;
}

}  // namespace standin
