// How each call of the shared layer reports itself to the backend before doing its work.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <type_traits>

namespace standin {

// An argument as the call record holds it: integers by value, handles and pointers by address.
template <typename T>
std::intptr_t Arg(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::intptr_t>(value);
  } else {
    return static_cast<std::intptr_t>(value);
  }
}

// Hands the call `name` with `args` (and `texts`, null read as "") to TheBackend().Intercept;
// returns its answer, if any. One record is reused, so calls made every frame allocate nothing
// once it has grown.
std::optional<std::intptr_t> InterceptCall(const char* name,
                                           std::initializer_list<std::intptr_t> args,
                                           std::initializer_list<const char*> texts = {});

}  // namespace standin
