/*
 * Lights a relief with a moving light image, making frames of palette indices. Start loads both
 * images and must succeed before the first Step. Step moves the light, rebuilds the field around
 * it and reads the frame out of that field, so from one frame to the next only the light's
 * position and direction matter.
 */
#include "plain_effect.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace plain {

namespace {

// A 256-colour PCX file: a 128-byte header, run-length coded pixels (a byte of 0xC0 and up
// repeats the next byte its low six bits' times), a 768-byte palette at the end.
bool ReadPcx(const std::string& name, std::uint8_t* pixels, int count, std::string& why) {
  std::ifstream file(name, std::ios::binary);
  if (!file.is_open()) {
    why = "cannot open " + name;
    return false;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  if (bytes.size() < 128 + 768) {
    why = name + " is too short";
    return false;
  }
  std::size_t at = 128;
  const std::size_t end = bytes.size() - 768;
  int made = 0;
  while (made < count && at < end) {
    int run = 1;
    std::uint8_t value = bytes[at++];
    // A pixel of 0xC0 or more must itself come as a pair: C1 C8 makes one pixel of 200.
    if (value >= 0xC0) {
      run = value & 0x3F;
      if (at >= end) {
        break;
      }
      value = bytes[at++];
    }
    for (int i = 0; i < run && made < count; ++i) {
      pixels[made++] = value;
    }
  }
  if (made < count) {
    why = name + " ends before its last pixel";
    return false;
  }
  return true;
}

}  // namespace

bool Start(Effect& effect, const std::string& folder, std::string& why) {
  // Step never writes the frame's first and last rows, so this clearing is what keeps them 0.
  std::memset(&effect, 0, sizeof effect);
  const std::string in = folder.empty() ? "" : folder + "/";
  if (!ReadPcx(in + "bump.pcx", effect.relief.data(), kPixels, why) ||
      !ReadPcx(in + "BUMPMAP.PCX", effect.sprite.data(), kSpriteWidth * kSpriteHeight, why)) {
    return false;
  }
  effect.centreX = 320;
  effect.centreY = 240;
  effect.stepX = 1;
  effect.stepY = 1;
  return true;
}

void Step(Effect& e) {
  e.spriteX += 10 * e.stepX;
  e.spriteY += 5 * e.stepY;
  // Rightwards from 440 the move gives 450, which is put back to 441; the next gives 431, so the
  // direction flips once.
  if (e.spriteX > 440) {
    e.stepX = -e.stepX;
    e.spriteX = 441;
  }
  if (e.spriteX < -200) {
    e.stepX = -e.stepX;
    e.spriteX = -200;
  }
  if (e.spriteY > 330) {
    e.stepY = -e.stepY;
    e.spriteY = 331;
  }
  if (e.spriteY < -150) {
    e.stepY = -e.stepY;
    e.spriteY = -150;
  }

  std::memset(e.field.data(), 0, kPixels);
  for (int r = 0; r < kSpriteHeight; ++r) {
    const int y = e.spriteY + r;
    for (int i = 0; i < kSpriteWidth; ++i) {
      const int x = e.spriteX + i;
      if (x >= 1 && x <= 639 && y >= 2 && y <= 479) {
        e.field[y * kWidth + x] = e.sprite[r * kSpriteWidth + i];
      }
    }
  }

  int row = kWidth;
  for (int y = 1; y < kHeight - 1; ++y, row += kWidth) {
    for (int x = 0; x < kWidth; ++x) {
      const int p = row + x;
      // Rounds down, so relief values 11 and 14 give -2, not -1.
      const int delta = (e.relief[p - 1] - e.relief[p + 1]) >> 1;
      // With the centre at 320, 240 this is one row up and one column right, plus delta. Overshoot
      // sideways reads a neighbouring row; x 0, y 1 with delta -5 gives -4, outside the field, so
      // 0.
      const int l = (y - 1 + 240 - e.centreY) * kWidth + (x + 1 + 320 - e.centreX) + delta;
      e.frame[p] = (l >= 0 && l < kPixels) ? e.field[l] : 0;
    }
  }
}

std::array<std::array<std::uint8_t, 3>, 256> LightingRamp() {
  std::array<std::array<std::uint8_t, 3>, 256> ramp{};
  for (int e = 0; e < 256; ++e) {
    // Level 0 lands just past a quarter turn, so the cosine is a hair below zero and truncation
    // gives 19, 9, 0 instead of 20, 10, 1.
    const double c = std::cos((256 - e) * (6.283185308 / 1024));
    const double highlight = 10 * std::pow(c, 60);
    const float cf = static_cast<float>(c);
    ramp[e] = {static_cast<std::uint8_t>(static_cast<int>(highlight + 20 + 128.0 * cf)),
               static_cast<std::uint8_t>(static_cast<int>(highlight + 10 + 64.0 * cf)),
               static_cast<std::uint8_t>(static_cast<int>(highlight + 1 + 12.0 * cf))};
  }
  return ramp;
}

}  // namespace plain
