/*
 * Writes an output through a temporary and renames it into place. Open picks the route: standard
 * output, devices and pipes are written directly, anything else goes to a new file in the target's
 * folder. Commit checks that all bytes were written before renaming, while Discard undoes an
 * unfinished output and also serves the destructor and the failure paths. Temporaries are also
 * listed in a static table, because a signal handler cannot reach the objects that own them.
 */
#include "capture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Temporaries the signal handler removes. Fixed-size, so the handler touches no heap.
constexpr int kCleanupSlots = 4;
constexpr std::size_t kCleanupPathBytes = 4096;

// `active` is set only after the path is complete, and the handler skips entries where it is zero.
struct CleanupSlot {
  char path[kCleanupPathBytes];
  volatile std::sig_atomic_t active;
};

CleanupSlot cleanupSlots[kCleanupSlots];

// Returns the slot, or -1 if the path is too long or the table is full. The output then works as
// usual, but a signal will not remove its temporary.
int ListForCleanup(const std::string& path) {
  if (path.size() >= kCleanupPathBytes) {
    return -1;
  }
  for (int i = 0; i < kCleanupSlots; ++i) {
    if (!cleanupSlots[i].active) {
      std::memcpy(cleanupSlots[i].path, path.c_str(), path.size() + 1);
      cleanupSlots[i].active = 1;
      return i;
    }
  }
  return -1;
}

// Accepts -1, so callers need not check whether the file was ever listed.
void Unlist(int slot) {
  if (slot >= 0) {
    cleanupSlots[slot].active = 0;
  }
}

// Calls only functions that are allowed inside a signal handler. Restoring the default action and
// raising the signal again lets the parent process see that the signal ended the program.
void RemoveTemporariesAndDie(int signalNumber) {
  for (CleanupSlot& slot : cleanupSlots) {
    if (slot.active) {
      unlink(slot.path);
    }
  }
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

// The permissions a newly created file would get, since mkstemp makes its file 0600.
mode_t NewFileMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Where a chain of symbolic links ends, whether or not a file is there yet.
std::string FollowLinks(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path resolved = path;
  std::error_code failure;
  // The hop limit ends the walk when links point at each other in a circle. A name with nothing
  // behind it is not a link, so it ends the walk too.
  for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(resolved, failure)); ++hop) {
    const fs::path target = fs::read_symlink(resolved, failure);
    if (failure) {
      break;
    }
    // A relative target counts from the link's own folder: out/a.gif pointing at b.gif becomes
    // out/b.gif.
    resolved = target.is_absolute() ? target : resolved.parent_path() / target;
  }
  return resolved.string();
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

}  // namespace

OutputFile::~OutputFile() {
  Discard();
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  // Drops an output left over from an earlier Open, so the object can be used again.
  Discard();
  path_ = path;
  if (path == "-") {
    stream_ = stdout;
    inPlace_ = true;
    return true;
  }
  struct stat existing {};
  // stat follows links, so a link to a device is treated as the device. If it fails, as for a new
  // file, the temporary route is taken.
  if (stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      error = "cannot write " + Quoted(path) + ": it is a folder";
      return false;
    }
    if (!S_ISREG(existing.st_mode)) {
      // A device or a pipe is written in place: renaming onto it would replace it with a file.
      stream_ = std::fopen(path.c_str(), "wb");
      if (stream_ == nullptr) {
        error = "cannot open " + Quoted(path) + ": " + std::strerror(errno);
        return false;
      }
      inPlace_ = true;
      return true;
    }
  }
  // Through a link, the file it points at is replaced (or made) and the link is kept.
  finalPath_ = FollowLinks(path);
  // In the same folder as the target, because rename cannot move a file between file systems.
  // mkstemp fills in the X's, so it needs the writable copy made below.
  std::string pattern = finalPath_ + ".partXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = "cannot create " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  // Recorded as soon as the file exists, so that Discard can remove it if a later step fails.
  temporaryPath_ = name.data();
  cleanupSlot_ = ListForCleanup(temporaryPath_);
  fchmod(fd, NewFileMode());  // best effort: at worst the output is readable by its owner only
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    error = "cannot create " + Quoted(path) + ": " + std::strerror(errno);
    // When fdopen fails the descriptor is still ours to close; once it succeeds, closing the
    // stream closes both.
    close(fd);
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (stream_ == nullptr) {
    error = "cannot write " + Quoted(path_) + ": it was not opened";
    return false;
  }
  std::FILE* stream = stream_;
  // Cleared first, so that Discard on the failure paths does not close the stream again.
  stream_ = nullptr;
  // A flush can succeed after an earlier write has failed, so the stream's error flag is checked
  // as well.
  const bool written = std::fflush(stream) == 0 && !std::ferror(stream);
  // Saved now because fclose may overwrite errno; the message then gives the reason for the first
  // failure.
  const int writeErrno = errno;
  const bool closed = stream == stdout || std::fclose(stream) == 0;
  const int closeErrno = errno;
  if (!written || !closed) {
    error = DescribeWriteFailure(!written ? writeErrno : closeErrno);
    Discard();
    return false;
  }
  if (inPlace_) {
    inPlace_ = false;
    return true;
  }
  // Replaces an existing file in one step, so a reader sees either the old file or the whole new
  // one.
  if (std::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
    error = "cannot write " + Quoted(path_) + ": " + std::strerror(errno);
    Discard();
    return false;
  }
  // Unlisted only after the rename: a signal before it still removes the temporary, and one just
  // after it finds nothing under that name.
  Unlist(cleanupSlot_);
  cleanupSlot_ = -1;
  temporaryPath_.clear();
  return true;
}

// May be called at any time and more than once, since each step resets what it acted on. Standard
// output is let go but not closed.
void OutputFile::Discard() {
  if (stream_ != nullptr && stream_ != stdout) {
    std::fclose(stream_);
  }
  stream_ = nullptr;
  inPlace_ = false;
  if (!temporaryPath_.empty()) {
    std::remove(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
  Unlist(cleanupSlot_);
  cleanupSlot_ = -1;
}

// An errorNumber of 0 means no reason is known, and a general phrase is used instead.
std::string OutputFile::DescribeWriteFailure(int errorNumber) const {
  const char* what = path_ == "-" ? "standard output" : nullptr;
  const std::string name = what != nullptr ? std::string(what) : Quoted(path_);
  return "cannot write " + name + ": " +
         (errorNumber != 0 ? std::strerror(errorNumber) : "the write failed");
}

void InstallOutputCleanupOnSignals() {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    std::signal(signalNumber, RemoveTemporariesAndDie);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}
