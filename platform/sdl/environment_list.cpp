/*
 * Compares the name with each comma-separated item of the variable's value, whole and
 * case-sensitive with spaces counted, so an unset variable lists nothing but an empty item matches
 * an empty name.
 */
#include "sdl/environment_list.h"

#include <cstdlib>

namespace standin::sdl {

bool ListedInEnvironment(const char* variable, std::string_view name) {
  const char* value = std::getenv(variable);
  if (value == nullptr) {
    return false;
  }
  std::string_view rest = value;
  for (;;) {
    const std::size_t comma = rest.find(',');
    if (rest.substr(0, comma) == name) {
      return true;
    }
    if (comma == std::string_view::npos) {
      return false;
    }
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace standin::sdl
