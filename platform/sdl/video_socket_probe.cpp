// Whether a display's local socket takes connections, and whether one that does not may yet.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "sdl/video_tries.h"

namespace standin::sdl {

// Why a connection to the local socket at `path` fails (and its errno in `error`), or empty if
// it can be made.
std::string SocketProblem(const std::string& path, int& error) {
  error = 0;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) {
    error = ENAMETOOLONG;
    return "its socket's name is too long";
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = errno;
    return std::strerror(error);
  }
  std::string why;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    error = errno;
    why = std::strerror(error);
  }
  close(fd);
  return why;
}

// A socket that is missing or that nobody listens on: a server that is yet to start, or is
// starting again, makes it anew.
bool ServerMayComeUp(int error) {
  return error == ENOENT || error == ECONNREFUSED || error == EAGAIN;
}

}  // namespace standin::sdl
