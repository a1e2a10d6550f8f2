// An X display's name read: whether it is one, and which local socket it names.
#include <cstring>
#include <string>

#include "sdl/video_tries.h"

namespace standin::sdl {

// Whether `name` is an X display's name, [host]:N or [host]:N.S, and where its server listens on
// this machine, which socket it is: "/tmp/.X11-unix/XN" for ":N", ":N.S" and "unix:N"; empty for
// another host's.
bool ParseXName(const char* name, std::string& localSocket) {
  const char* colon = std::strrchr(name, ':');
  if (colon == nullptr) {
    return false;
  }
  const char* number = colon + 1;
  const std::size_t digits = std::strspn(number, "0123456789");
  const char* rest = number + digits;
  if (digits == 0 ||
      (*rest != '\0' && (*rest != '.' || rest[1] == '\0' ||
                         std::strspn(rest + 1, "0123456789") != std::strlen(rest + 1)))) {
    return false;
  }
  const std::string host(name, colon);
  localSocket = host.empty() || host == "unix" ? "/tmp/.X11-unix/X" + std::string(number, digits)
                                               : std::string();
  return true;
}

}  // namespace standin::sdl
