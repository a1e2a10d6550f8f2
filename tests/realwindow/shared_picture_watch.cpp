// Watches the page the program shares with the X server while the server is stopped. The program
// writes each page into memory the server reads when it gets to the request that sends it; a
// program that writes the next page before the server has read the last changes what the server
// is yet to read. With the server stopped it may draw one page more at most (the server had read
// the one before), and must then wait.
//
// Usage: realwindow_shared_picture_watch PROGRAM_PID SERVER_PID SECONDS
//   Finds the shared memory segment PROGRAM_PID made for its page (640 x 480 pixels of 4 bytes),
//   attaches it for reading, stops SERVER_PID (SIGSTOP) and, once it has stopped, for SECONDS
//   looks at the page every 2 ms, then lets the server go on (SIGCONT). Prints how many times the
//   page changed and how many rows were drawn again after they had been drawn.
// The one page more is drawn row by row, each row once, however often it is seen half drawn
// (on a busy machine, or under the sanitizers, it may be seen in several states); a program
// that does not wait draws the rows of page after page. A row seen changing, then still, then
// changing again was drawn twice, but for a pause in the middle of drawing it: exit code 0 if
// at most 4 rows were, 1 if more or if no such segment is found; 2 for a usage error.

#include <signal.h>
#include <sys/shm.h>
#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kPageRows = 480;
constexpr std::size_t kRowBytes = 640 * 4;
constexpr std::size_t kPageBytes = kPageRows * kRowBytes;

// The id of the segment of kPageBytes that `creator` made, from /proc/sysvipc/shm; -1 if none.
int PageSegment(pid_t creator) {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the column names
  int found = -1;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long key = 0;
    int id = -1;
    unsigned perms = 0;
    std::size_t size = 0;
    pid_t cpid = 0;
    if (fields >> key >> id >> perms >> size >> cpid && cpid == creator && size == kPageBytes) {
      found = id;
    }
  }
  return found;
}

// Whether `pid` has stopped (its state T in /proc), looked at until it has or 60 s have gone: a
// signal takes effect when the process next runs, which on a busy machine may be a while.
bool Stopped(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream stat(path);
    std::string line;
    std::getline(stat, line);
    // The state follows the command's name, which is in parentheses and may hold spaces.
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T') {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: realwindow_shared_picture_watch PROGRAM_PID SERVER_PID SECONDS\n";
    return 2;
  }
  const pid_t program = static_cast<pid_t>(std::atol(argv[1]));
  const pid_t server = static_cast<pid_t>(std::atol(argv[2]));
  const double seconds = std::atof(argv[3]);
  const int id = PageSegment(program);
  if (id < 0) {
    std::cerr << "process " << program << " has no shared memory segment of " << kPageBytes
              << " bytes\n";
    return 1;
  }
  // Marked for removal once both sides let go, as the program does at once; Linux still lets
  // another process attach it by its id.
  void* memory = shmat(id, nullptr, SHM_RDONLY);
  if (memory == reinterpret_cast<void*>(-1)) {
    std::cerr << "cannot attach segment " << id << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  const auto* page = static_cast<const std::uint8_t*>(memory);

  if (kill(server, SIGSTOP) != 0) {
    std::cerr << "cannot stop the X server (" << server << "): " << std::strerror(errno) << "\n";
    return 1;
  }
  if (!Stopped(server)) {
    kill(server, SIGCONT);
    std::cerr << "the X server (" << server << ") has not stopped\n";
    return 1;
  }
  // The page as it is once the server can read no more: until then the program may have drawn
  // pages the server went on to read.
  std::vector<std::uint8_t> seen(page, page + kPageBytes);
  // Each row: not drawn since the stop, being drawn (changed in the last look), or drawn.
  enum class Row { kUntouched, kChanging, kDrawn };
  std::vector<Row> rows(kPageRows, Row::kUntouched);
  int changes = 0;
  int drawnAgain = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    bool changed = false;
    for (std::size_t y = 0; y < kPageRows; ++y) {
      const std::size_t at = y * kRowBytes;
      if (std::memcmp(seen.data() + at, page + at, kRowBytes) != 0) {
        changed = true;
        drawnAgain += rows[y] == Row::kDrawn ? 1 : 0;
        rows[y] = Row::kChanging;
        std::memcpy(seen.data() + at, page + at, kRowBytes);
      } else if (rows[y] == Row::kChanging) {
        rows[y] = Row::kDrawn;
      }
    }
    changes += changed ? 1 : 0;
  }
  kill(server, SIGCONT);
  shmdt(memory);
  std::cout << "the shared page changed " << changes << " times in " << seconds
            << " s while the X server was stopped; " << drawnAgain
            << " rows were drawn again after they had been drawn\n";
  return drawnAgain <= 4 ? 0 : 1;
}
