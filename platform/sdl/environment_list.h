// Lists of names in the environment, as the settings that make the desktop look as if it
// lacked something take them (QUILLMERE_WAYLAND_WITHOUT, QUILLMERE_X11_WITHOUT).
#pragma once

#include <string_view>

namespace standin::sdl {

// Whether `name` is one of the comma-separated names in the environment variable `variable`;
// false when it is not set.
bool ListedInEnvironment(const char* variable, std::string_view name);

}  // namespace standin::sdl
