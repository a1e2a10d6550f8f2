// Finds two screenshots of the 640 x 480 screen among the frames the effect computes: each
// shot must be, pixel for pixel, one frame shown through the lighting ramp, and the two must be
// different frames, so the picture moves on. With --whole-ramp, each matched frame must also
// use every one of the 256 entries, so no entry of the shown palette goes unchecked.
//
// Usage: windows_frame_match [--whole-ramp] FIRST.rgb SECOND.rgb < FRAMES
// The shots are raw 8-bit RGB, 921,600 bytes each (ImageMagick's "rgb:" format); FRAMES is
// quillmere-capture's --raw output, 307,200 palette indices a frame. Reading stops once both
// shots are found. Exit code 0 when every check holds; 1 with what differs on stderr otherwise.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "effect/lighting_palette.h"
#include "effect/screen_size.h"

namespace {

using Rgb = std::array<std::uint8_t, 3>;

struct Shot {
  const char* path = nullptr;
  std::vector<std::uint8_t> rgb;  // kScreenPixels * 3
  long frame = 0;                 // the matching frame, counted from 1; 0 until found
  // The nearest frame so far, for the report when none matches.
  long nearestFrame = 0;
  long nearestDiffering = std::numeric_limits<long>::max();
  int firstDiffering = -1;  // pixel index in the nearest frame
  std::uint8_t firstDifferingIndex = 0;
};

bool ReadShot(Shot& shot) {
  std::ifstream in(shot.path, std::ios::binary);
  shot.rgb.resize(static_cast<std::size_t>(kScreenPixels) * 3);
  if (!in.read(reinterpret_cast<char*>(shot.rgb.data()),
               static_cast<std::streamsize>(shot.rgb.size())) ||
      in.peek() != std::ifstream::traits_type::eof()) {
    std::cerr << shot.path << ": not a 640 x 480 raw RGB screenshot\n";
    return false;
  }
  return true;
}

// Compares one frame with the shot; gives up once it is no nearer than the nearest so far.
void Compare(Shot& shot, const std::vector<std::uint8_t>& frame, const Rgb* ramp, long number) {
  long differing = 0;
  int first = -1;
  for (int i = 0; i < kScreenPixels; ++i) {
    const Rgb& colour = ramp[frame[static_cast<std::size_t>(i)]];
    const std::uint8_t* pixel = &shot.rgb[static_cast<std::size_t>(i) * 3];
    if (pixel[0] != colour[0] || pixel[1] != colour[1] || pixel[2] != colour[2]) {
      if (first < 0) {
        first = i;
      }
      if (++differing >= shot.nearestDiffering) {
        return;
      }
    }
  }
  shot.nearestFrame = number;
  shot.nearestDiffering = differing;
  shot.firstDiffering = first;
  shot.firstDifferingIndex = first < 0 ? 0 : frame[static_cast<std::size_t>(first)];
  if (differing == 0) {
    shot.frame = number;
  }
}

std::string Hex(const std::uint8_t* rgb) {
  char text[16];
  std::snprintf(text, sizeof(text), "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
  return text;
}

// The entries that the frame never uses, as text; empty when it uses all 256.
std::string UnusedEntries(const std::vector<std::uint8_t>& frame) {
  std::array<bool, kPaletteSize> used{};
  for (std::uint8_t index : frame) {
    used[index] = true;
  }
  std::string unused;
  for (int i = 0; i < kPaletteSize; ++i) {
    if (!used[static_cast<std::size_t>(i)]) {
      unused += (unused.empty() ? "" : " ") + std::to_string(i);
    }
  }
  return unused;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  const bool wholeRamp = argc > 1 && std::string(argv[1]) == "--whole-ramp";
  arg += wholeRamp ? 1 : 0;
  if (argc - arg != 2) {
    std::cerr << "usage: windows_frame_match [--whole-ramp] FIRST.rgb SECOND.rgb < FRAMES\n";
    return 2;
  }
  std::array<Shot, 2> shots;
  shots[0].path = argv[arg];
  shots[1].path = argv[arg + 1];
  if (!ReadShot(shots[0]) || !ReadShot(shots[1])) {
    return 1;
  }

  PaletteEntry table[kPaletteSize] = {};
  BuildLightingPalette(table);
  Rgb ramp[kPaletteSize];
  for (int i = 0; i < kPaletteSize; ++i) {
    ramp[i] = {table[i].red, table[i].green, table[i].blue};
  }

  bool ok = true;
  std::vector<std::uint8_t> frame(kScreenPixels);
  long number = 0;
  while ((shots[0].frame == 0 || shots[1].frame == 0) &&
         std::fread(frame.data(), 1, frame.size(), stdin) == frame.size()) {
    ++number;
    for (Shot& shot : shots) {
      if (shot.frame != 0) {
        continue;
      }
      Compare(shot, frame, ramp, number);
      if (shot.frame != 0 && wholeRamp) {
        const std::string unused = UnusedEntries(frame);
        if (!unused.empty()) {
          std::cerr << shot.path << ": frame " << number << " leaves out entries " << unused
                    << "\n";
          ok = false;
        }
      }
    }
  }

  for (const Shot& shot : shots) {
    if (shot.frame != 0) {
      std::cout << shot.path << ": frame " << shot.frame << "\n";
      continue;
    }
    ok = false;
    std::cerr << shot.path << ": matches none of the " << number << " frames";
    if (shot.nearestFrame != 0) {
      const int x = shot.firstDiffering % kScreenWidth;
      const int y = shot.firstDiffering / kScreenWidth;
      const std::uint8_t index = shot.firstDifferingIndex;
      std::cerr << "; nearest is frame " << shot.nearestFrame << ", " << shot.nearestDiffering
                << " pixels differ, the first at (" << x << ", " << y
                << "): " << Hex(&shot.rgb[static_cast<std::size_t>(shot.firstDiffering) * 3])
                << " on screen, entry " << int{index} << " " << Hex(ramp[index].data())
                << " in the frame";
    }
    std::cerr << "\n";
  }
  if (shots[0].frame != 0 && shots[0].frame == shots[1].frame) {
    std::cerr << "both shots are frame " << shots[0].frame << ": the picture did not move on\n";
    ok = false;
  }
  return ok ? 0 : 1;
}
