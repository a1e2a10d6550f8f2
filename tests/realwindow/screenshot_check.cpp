// Judges screenshots of the running program (binary PPM files, as ImageMagick writes them).
//
// realwindow_screenshot_check X Y WIDTH HEIGHT FIRST.ppm SECOND.ppm
//   Inside the picture rect every pixel is a colour of the lighting ramp and every block of
//   scale x scale screen pixels is one colour; outside it every pixel is black; and the shots
//   differ, so the picture moves.
// realwindow_screenshot_check --frames IMAGE_DIR X Y WIDTH HEIGHT SHOT.ppm...
//   Each shot's picture rect is exactly one frame of the effect started from the images in
//   IMAGE_DIR, through the ramp: prints "SHOT frame N" for each, the first such frame.
//
// Exit code 0 when every check holds; 1 with the first fault of each kind on stderr otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "effect/effect_state.h"
#include "effect/lighting_palette.h"

namespace {

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3

  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
};

// The next header field of a PPM, past whitespace and '#' comments.
bool HeaderField(std::istream& in, std::string& field) {
  for (;;) {
    in >> std::ws;
    if (in.peek() != '#') {
      return static_cast<bool>(in >> field);
    }
    std::string comment;
    std::getline(in, comment);
  }
}

// Reads a binary PPM with 8-bit channels; false with a message if it is not one.
bool ReadPpm(const char* path, Shot& shot) {
  std::ifstream in(path, std::ios::binary);
  std::string magic, width, height, maxValue;
  if (HeaderField(in, magic) && HeaderField(in, width) && HeaderField(in, height) &&
      HeaderField(in, maxValue)) {
    shot.width = std::atoi(width.c_str());
    shot.height = std::atoi(height.c_str());
  }
  if (!in || magic != "P6" || maxValue != "255" || shot.width <= 0 || shot.height <= 0 ||
      shot.width > 16384 || shot.height > 16384) {
    std::cerr << path << ": not a binary 8-bit PPM\n";
    return false;
  }
  in.get();  // the one whitespace byte before the pixels
  shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
  if (!in.read(reinterpret_cast<char*>(shot.rgb.data()),
               static_cast<std::streamsize>(shot.rgb.size()))) {
    std::cerr << path << ": pixels cut short\n";
    return false;
  }
  return true;
}

std::string Hex(std::uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof(text), "#%06X", static_cast<unsigned>(colour));
  return text;
}

struct Rect {
  int x, y, width, height;
  bool Holds(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// Every check on one shot; prints the first fault of each kind.
bool CheckShot(const char* name, const Shot& shot, const Rect& picture,
               const std::set<std::uint32_t>& ramp) {
  bool ok = true;
  bool barFault = false;
  bool rampFault = false;
  bool blockFault = false;
  const int scale = picture.width / 640;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t colour = shot.At(x, y);
      if (!picture.Holds(x, y)) {
        if (colour != 0 && !barFault) {
          std::cerr << name << ": bar pixel (" << x << ", " << y << ") is " << Hex(colour)
                    << ", not black\n";
          barFault = true;
          ok = false;
        }
        continue;
      }
      if (ramp.count(colour) == 0 && !rampFault) {
        std::cerr << name << ": picture pixel (" << x << ", " << y << ") is " << Hex(colour)
                  << ", not a colour of the lighting ramp\n";
        rampFault = true;
        ok = false;
      }
      const int blockX = picture.x + (x - picture.x) / scale * scale;
      const int blockY = picture.y + (y - picture.y) / scale * scale;
      if (colour != shot.At(blockX, blockY) && !blockFault) {
        std::cerr << name << ": pixel (" << x << ", " << y << ") differs from (" << blockX << ", "
                  << blockY << "), in the same " << scale << "x" << scale
                  << " block of one page pixel\n";
        blockFault = true;
        ok = false;
      }
    }
  }
  return ok;
}

// Frames past this are not looked for: the program has run for a minute and a half by then.
constexpr int kMostFrames = 5000;

std::uint32_t RampColour(const PaletteEntry& entry) {
  return (std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) | entry.blue;
}

// The --frames form: which frame each shot shows.
int FindFrames(const std::string& images, const Rect& picture, int shots, char** paths) {
  const int scale = picture.width / 640;
  PaletteEntry table[kPaletteSize] = {};
  BuildLightingPalette(table);
  // Each shot as a page of colours, one screen pixel of each block.
  std::vector<std::vector<std::uint32_t>> pages;
  for (int i = 0; i < shots; ++i) {
    Shot shot;
    if (!ReadPpm(paths[i], shot)) {
      return 1;
    }
    if (picture.x + picture.width > shot.width || picture.y + picture.height > shot.height) {
      std::cerr << paths[i] << ": the picture rect does not fit\n";
      return 1;
    }
    std::vector<std::uint32_t> page(kScreenPixels);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        page[y * kScreenWidth + x] = shot.At(picture.x + x * scale, picture.y + y * scale);
      }
    }
    pages.push_back(std::move(page));
  }
  static EffectState effect;
  if (!StartEffect(effect, images).ok()) {
    std::cerr << "cannot start the effect from " << images << "\n";
    return 1;
  }
  std::vector<int> found(shots, 0);
  int left = shots;
  for (int frame = 1; frame <= kMostFrames && left > 0; ++frame) {
    StepEffect(effect);
    for (int i = 0; i < shots; ++i) {
      if (found[i] != 0) {
        continue;
      }
      bool same = true;
      for (int p = 0; p < kScreenPixels && same; ++p) {
        same = pages[i][p] == RampColour(table[effect.FrameBuffer[p]]);
      }
      if (same) {
        found[i] = frame;
        --left;
      }
    }
  }
  for (int i = 0; i < shots; ++i) {
    if (found[i] == 0) {
      std::cerr << paths[i] << " is none of the first " << kMostFrames << " frames\n";
    } else {
      std::cout << paths[i] << " frame " << found[i] << "\n";
    }
  }
  return left == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 8 && std::string(argv[1]) == "--frames") {
    const Rect picture{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                       std::atoi(argv[6])};
    if (picture.width < 640 || picture.width % 640 != 0 ||
        picture.height * 4 != picture.width * 3) {
      std::cerr << "the picture rect must be a whole-number scale of 640 x 480\n";
      return 2;
    }
    return FindFrames(argv[2], picture, argc - 7, argv + 7);
  }
  if (argc != 7) {
    std::cerr
        << "usage: realwindow_screenshot_check X Y WIDTH HEIGHT FIRST.ppm SECOND.ppm\n"
           "       realwindow_screenshot_check --frames IMAGE_DIR X Y WIDTH HEIGHT SHOT.ppm...\n";
    return 2;
  }
  const Rect picture{std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
                     std::atoi(argv[4])};
  if (picture.width < 640 || picture.width % 640 != 0 || picture.height * 4 != picture.width * 3) {
    std::cerr << "the picture rect must be a whole-number scale of 640 x 480\n";
    return 2;
  }
  Shot first;
  Shot second;
  if (!ReadPpm(argv[5], first) || !ReadPpm(argv[6], second)) {
    return 1;
  }
  if (first.width != second.width || first.height != second.height ||
      picture.x + picture.width > first.width || picture.y + picture.height > first.height) {
    std::cerr << "the shots are " << first.width << "x" << first.height << " and " << second.width
              << "x" << second.height << "; the picture rect does not fit\n";
    return 1;
  }

  PaletteEntry table[kPaletteSize] = {};
  BuildLightingPalette(table);
  std::set<std::uint32_t> ramp;
  for (const PaletteEntry& entry : table) {
    ramp.insert((std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) | entry.blue);
  }

  bool ok = CheckShot(argv[5], first, picture, ramp);
  ok = CheckShot(argv[6], second, picture, ramp) && ok;
  long differing = 0;
  for (std::size_t i = 0; i < first.rgb.size(); i += 3) {
    differing += first.rgb[i] != second.rgb[i] || first.rgb[i + 1] != second.rgb[i + 1] ||
                 first.rgb[i + 2] != second.rgb[i + 2];
  }
  std::cout << "pixels that changed between the shots: " << differing << "\n";
  // The light image moves 10 columns and 5 rows a frame: thousands of pixels change.
  if (differing < 1000) {
    std::cerr << "the picture did not move between the shots\n";
    ok = false;
  }
  return ok ? 0 : 1;
}
