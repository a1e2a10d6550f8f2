/*
 * Draws and wipes one terminal line, with shown_ recording whether there is text to wipe.
 */
#include "capture/progress_line.h"

#include <unistd.h>

namespace {

constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
// Must cover the longest text Update prints: two ten-digit counts at 100% take 56 columns.
constexpr int kLineWidth = 60;

}  // namespace

// A null terminal_ silences everything: Update returns early, so shown_ stays false and Clear
// returns too.
ProgressLine::ProgressLine(std::FILE* terminal, int total)
    : terminal_(terminal != nullptr && isatty(fileno(terminal)) ? terminal : nullptr),
      total_(total),
      started_(Clock::now()) {}

void ProgressLine::Update(int framesDone) {
  if (terminal_ == nullptr) {
    return;
  }
  const Clock::time_point now = Clock::now();
  if (now - started_ < kQuietTime || (shown_ && now - lastShown_ < kRedrawInterval)) {
    return;
  }
  lastShown_ = now;
  shown_ = true;
  // The product is 64-bit, so large counts cannot overflow; 7 of 30 gives 23.
  std::fprintf(terminal_, "\rquillmere-capture: frame %d of %d (%d%%)", framesDone, total_,
               static_cast<int>(100LL * framesDone / total_));
  std::fflush(terminal_);
}

void ProgressLine::Clear() {
  if (!shown_) {
    return;
  }
  std::fprintf(terminal_, "\r%*s\r", kLineWidth, "");
  std::fflush(terminal_);
  shown_ = false;
}
