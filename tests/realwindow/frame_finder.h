// Which of the effect's frames a picture shows, found without making every frame: a frame is
// fixed by where the light image is, so a few of the picture's pixels, each worked out alone for
// every place the light image passes, rule out all but the right frame, which is then made
// whole and compared pixel for pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effect/effect_state.h"

// The light image's path repeats after this many frames, lcm(130, 194): 130 frames there and back
// across, 194 up and down. Frame n + 12,610 shows what frame n showed.
inline constexpr int kFramesInPath = 12610;

class FrameFinder {
 public:
  FrameFinder();

  // Reads bump.pcx and BUMPMAP.PCX from `imageDir`; false, with the user's message in `why`.
  bool Start(const std::string& imageDir, std::string& why);

  // The first of frames 1..lastFrame (at most one whole path) whose every pixel, through `ramp`
  // (256 colours, in the shot's own pixel values), is the colour `page` holds (640 x 480, rows 640
  // apart); 0 if none is. Only after Start.
  int Find(const std::uint32_t* page, const std::uint32_t* ramp, int lastFrame);

 private:
  // The palette index pixel `p` has in the frame where the light image's top-left is at (x, y).
  int PixelAt(int p, int x, int y) const;

  std::unique_ptr<EffectState> effect_;
  // Where the light image starts, and which way it goes.
  std::int32_t startX_ = 0, startY_ = 0, startStepX_ = 0, startStepY_ = 0;
  // For each pixel, the light field byte it shows (-1: none, always 0), from the relief alone.
  std::vector<int> lookup_;
};
