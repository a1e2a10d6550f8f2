// The effect as a port of it would write it on its own from the description of the program,
// plainly and with nothing of ours: the two PCX images read, the lighting ramp, and each frame
// the light image moved and bounced, the light field cleared and pasted pixel by pixel, and
// every screen pixel looked up sideways by half the relief's slope.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace plain {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
inline constexpr int kPixels = kWidth * kHeight;
inline constexpr int kSpriteWidth = 400;
inline constexpr int kSpriteHeight = 300;

struct Effect {
  std::array<std::uint8_t, kPixels> relief;
  std::array<std::uint8_t, kSpriteWidth * kSpriteHeight> sprite;
  std::array<std::uint8_t, kPixels> field;
  std::array<std::uint8_t, kPixels> frame;
  int spriteX, spriteY, stepX, stepY, centreX, centreY;
};

// Reads "bump.pcx" and "BUMPMAP.PCX" from `folder` ("" for the current one) and sets the start
// values; false, with why in `why`, where a file cannot be read whole.
bool Start(Effect& effect, const std::string& folder, std::string& why);

// One frame: move, bounce, clear, paste, render into `frame`.
void Step(Effect& effect);

// The lighting ramp: red, green and blue for each of the 256 light levels.
std::array<std::array<std::uint8_t, 3>, 256> LightingRamp();

}  // namespace plain
