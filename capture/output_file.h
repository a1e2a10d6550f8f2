// An output that appears under its name only once it is written whole: the bytes go to a
// temporary file beside it, which is renamed onto the name at the end or removed on failure.
// Standard output, devices and pipes cannot be replaced that way and are written in place.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file if Commit was not reached.
  ~OutputFile();

  // Creates the temporary beside `path` (beside the file it links to, for a link). "-" means
  // standard output; it, an existing device and a pipe are written in place. On failure returns
  // false and sets `error` to a message naming the path.
  bool Open(const std::string& path, std::string& error);

  // Where to write; null before Open and after Commit or Discard.
  std::FILE* stream() const { return stream_; }

  // Flushes and closes the temporary and renames it onto the path (written in place: flushes
  // and closes it; standard output stays open). On failure removes the temporary, returns false and
  // sets `error`.
  bool Commit(std::string& error);

  // Closes and removes the temporary; nothing appears under the path.
  void Discard();

  // "cannot write 'out.gif': No space left on device", from errno or the stream's state.
  std::string DescribeWriteFailure(int errorNumber) const;

 private:
  std::string path_;
  std::string finalPath_;      // what the temporary is renamed onto: the path, links followed
  std::string temporaryPath_;  // empty when there is none
  bool inPlace_ = false;       // written straight to path_; nothing to rename or remove
  std::FILE* stream_ = nullptr;
  int cleanupSlot_ = -1;  // index in the table the signal handler clears; -1 when not listed
};

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every open temporary before the process
// ends, and makes an over-large file a write error (EFBIG) rather than a signal. Call once.
void InstallOutputCleanupOnSignals();
