// An optional hook on every call the shared layer serves, for recording them, answering them
// from a script and injecting faults. Only the scripted double installs one; with none installed
// every call simply does its work.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace standin {

// One call as the hook sees it: window calls by their platform names ("SetTimer"), DirectDraw
// calls by object and method ("DirectDraw::CreateSurface", "Primary::Flip", "BackBuffer::Lock",
// "Palette::Release"; "DirectDrawCreate" itself). Arguments are integers (handles and pointers
// by address); texts among them are also given as texts.
struct Call {
  std::string name;
  std::vector<std::intptr_t> args;
  std::vector<std::string> texts;
};

// Called on entry to each call. A value means "answer this instead": a window call then does
// nothing else; a DirectDraw call answered with a failure does nothing and hands back no
// object, answered DD_OK it does its work. Release is never answered. Calls made on objects
// already given back are shown to the hook too, with no arguments, and never answered.
using CallHook = std::optional<std::intptr_t> (*)(const Call& call);

// Installs `hook` for every later call; null removes it.
void InstallCallHook(CallHook hook);

// An argument as the hook sees it: integers by value, handles and pointers by address.
template <typename T>
std::intptr_t Arg(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::intptr_t>(value);
  } else {
    return static_cast<std::intptr_t>(value);
  }
}

// Shows the call `name` with `args` (and `texts`, null read as "") to the hook, if one is
// installed; returns its answer. One record is reused, so calls made every frame allocate
// nothing once it has grown.
std::optional<std::intptr_t> HookCall(const char* name, std::initializer_list<std::intptr_t> args,
                                      std::initializer_list<const char*> texts = {});

}  // namespace standin
