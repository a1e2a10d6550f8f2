// The process's own limits, as a reason a display would not open: the files it may have open
// (ulimit -n) and the memory it may map (ulimit -v).
#pragma once

#include <string>

namespace standin::sdl {

// Why SDL may have failed `toDo` ("to connect to it") for want of what the process may have: too
// few file descriptors left under its limit, or too little memory to load and start the
// display's libraries or draw ("too many open files: ..."); empty when neither.
std::string ProcessLimitShortage(const char* toDo);

}  // namespace standin::sdl
