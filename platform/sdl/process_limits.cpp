// A connection to a display takes a few file descriptors (the connection, and SDL's own) and
// some megabytes of memory (the display's libraries, loaded as SDL's video starts, and their
// buffers): where the process's limits leave less than that, a display that is there fails to
// open for a reason the display's own words do not give.
#include "sdl/process_limits.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace standin::sdl {

namespace {

// What SDL's video needs to start on a display, at the least: descriptors beyond those already
// open, and memory beyond what is already mapped.
constexpr int kDescriptorsToStart = 3;
constexpr std::size_t kMegabyte = 1024 * 1024;
constexpr std::size_t kMemoryToStart = 16 * kMegabyte;

// Whether fewer than `wanted` descriptors can be opened now: the ones tried are closed again.
bool FewerDescriptorsThan(int wanted) {
  std::vector<int> opened;
  bool fewer = false;
  for (int i = 0; i < wanted && !fewer; ++i) {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      fewer = errno == EMFILE || errno == ENFILE;
      break;
    }
    opened.push_back(fd);
  }
  for (int fd : opened) {
    close(fd);
  }
  return fewer;
}

std::string Limit(int resource, const char* unit, rlim_t divisor) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return "";
  }
  return std::to_string(limit.rlim_cur / divisor) + unit;
}

}  // namespace

std::string ProcessLimitShortage(const char* toDo) {
  if (FewerDescriptorsThan(kDescriptorsToStart)) {
    return "too many open files: the process may have " + Limit(RLIMIT_NOFILE, "", 1) +
           " open at once (ulimit -n), too few " + toDo;
  }
  // Memory mapped and given back at once, untouched: it only asks whether the limit leaves room.
  void* room = mmap(nullptr, kMemoryToStart, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) {
    return "not enough memory: the process may map " + Limit(RLIMIT_AS, " MB", kMegabyte) +
           " (ulimit -v), too little " + toDo;
  }
  munmap(room, kMemoryToStart);
  return "";
}

}  // namespace standin::sdl
