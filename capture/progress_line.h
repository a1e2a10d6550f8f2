// A one-line progress report on a terminal, rewritten in place, for captures that take a while.
#pragma once

#include <chrono>
#include <cstdio>

class ProgressLine {
 public:
  // Reports on `terminal` (standard error) only when it is a terminal; `total` frames in all.
  ProgressLine(std::FILE* terminal, int total);

  // Called after each frame. Says nothing for the first second, then rewrites the line a few
  // times a second.
  void Update(int framesDone);

  // Blanks the line if anything was shown, leaving the cursor at its start.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;

  std::FILE* terminal_;  // null when standard error is not a terminal
  int total_;
  Clock::time_point started_;
  Clock::time_point lastShown_;
  bool shown_ = false;
};
