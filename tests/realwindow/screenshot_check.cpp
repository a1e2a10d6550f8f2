// Judges screenshots of the running program: binary PPM files, as ImageMagick writes them, or
// XWD files straight from `xwd -root`, on a screen of any depth (an 8-bit one through the
// colormap the file holds). Colours are compared in the screen's own channels: the lighting
// ramp converted to a 16-bit screen's 5 and 6 bits, or to a 30-bit screen's 10.
//
// Usage: realwindow_screenshot_check X Y WIDTH HEIGHT FIRST SECOND
//   Inside the expected picture rect every pixel is a colour of the lighting ramp and every
//   block of scale x scale screen pixels is one colour; outside it every pixel is black; and
//   the shots differ, so the picture moves.
// Usage: realwindow_screenshot_check --frames IMAGE_DIR X Y WIDTH HEIGHT SHOT...
//   Each shot is exactly one of the effect's frames (made here from the images in IMAGE_DIR),
//   scaled into the picture rect between black bars; with more than one shot, they are not all
//   the same frame. Prints the frame number of each shot.
// Usage: realwindow_screenshot_check --pixel X Y SHOT
//   Prints the colour at (X, Y) as RRGGBB, each channel's top 8 bits.
// Exit code 0 when every check holds; 1 with the first fault of each kind on stderr otherwise.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "effect/effect_state.h"
#include "effect/lighting_palette.h"

namespace {

// One colour channel of a screen pixel: where it sits and how many bits it has.
struct Channel {
  int shift = 0;
  int bits = 8;
};

struct Shot {
  int width = 0;
  int height = 0;
  // Each pixel as the screen holds it (TrueColor), or the colormap's colour of it as 8-bit
  // 0xRRGGBB (PseudoColor and PPM files).
  std::vector<std::uint32_t> pixels;
  Channel red{16, 8};
  Channel green{8, 8};
  Channel blue{0, 8};

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  // The pixel at (x, y) as 8-bit 0xRRGGBB, each channel's top 8 bits.
  std::uint32_t Rgb(int x, int y) const {
    const std::uint32_t value = At(x, y);
    return (Top8(value, red) << 16) | (Top8(value, green) << 8) | Top8(value, blue);
  }

  // What this screen shows for the 8-bit colour (r, g, b): each channel cut to fewer bits, as
  // a pixel format of 5 or 6 bits keeps its top bits, or widened by repeating its top bits, as
  // a 10-bit channel shows 8-bit colour exactly.
  std::uint32_t Shows(std::uint32_t r, std::uint32_t g, std::uint32_t b) const {
    return Scale(r, red) | Scale(g, green) | Scale(b, blue);
  }

 private:
  static std::uint32_t Top8(std::uint32_t value, const Channel& channel) {
    const std::uint32_t part = (value >> channel.shift) & ((1u << channel.bits) - 1);
    return channel.bits >= 8 ? part >> (channel.bits - 8) : part << (8 - channel.bits);
  }

  static std::uint32_t Scale(std::uint32_t value, const Channel& channel) {
    std::uint32_t scaled = value;
    if (channel.bits < 8) {
      scaled = value >> (8 - channel.bits);
    } else if (channel.bits > 8) {
      scaled = (value << (channel.bits - 8)) | (value >> (16 - channel.bits));
    }
    return scaled << channel.shift;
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
bool ReadPpm(const char* path, std::istream& in, Shot& shot) {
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
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(shot.width) * shot.height * 3);
  if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) {
    std::cerr << path << ": pixels cut short\n";
    return false;
  }
  shot.pixels.resize(rgb.size() / 3);
  for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
    const std::uint8_t* p = &rgb[i * 3];
    shot.pixels[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  return true;
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// The place and width of the run of set bits in `mask`; false unless it is one run.
bool ChannelOf(std::uint32_t mask, Channel& channel) {
  if (mask == 0) {
    return false;
  }
  channel.shift = 0;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++channel.shift;
  }
  channel.bits = 0;
  while ((mask & 1) != 0) {
    mask >>= 1;
    ++channel.bits;
  }
  return mask == 0 && channel.bits <= 16;
}

// Reads a ZPixmap XWD file of a TrueColor screen (8 to 32 bits a pixel) or a PseudoColor one
// (8 bits a pixel); false with a message otherwise.
bool ReadXwd(const char* path, std::istream& in, Shot& shot) {
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  constexpr std::size_t kHeaderWords = 25;
  auto fail = [path](const char* why) {
    std::cerr << path << ": " << why << "\n";
    return false;
  };
  if (file.size() < kHeaderWords * 4) {
    return fail("not an XWD file");
  }
  std::uint32_t h[kHeaderWords];
  for (std::size_t i = 0; i < kHeaderWords; ++i) {
    h[i] = BigEndian32(&file[i * 4]);
  }
  const std::uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5],
                      byteOrder = h[7], bitsPerPixel = h[11], bytesPerLine = h[12],
                      visualClass = h[13], ncolours = h[19];
  constexpr std::uint32_t kZPixmap = 2, kPseudoColor = 3, kTrueColor = 4;
  if (version != 7 || format != kZPixmap || width == 0 || height == 0 || width > 16384 ||
      height > 16384 || ncolours > 65536) {
    return fail("not a ZPixmap XWD file");
  }
  const std::size_t bytesPerPixel = bitsPerPixel / 8;
  if ((bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32) ||
      bytesPerLine < width * bytesPerPixel) {
    return fail("pixels of a size this check does not read");
  }
  const std::size_t pixelsAt = headerSize + std::size_t{ncolours} * 12;
  if (file.size() < pixelsAt + std::size_t{bytesPerLine} * height) {
    return fail("pixels cut short");
  }
  std::vector<std::uint32_t> colourmap;
  // The bits of a pixel that hold colour: the rest (a compositor's alpha) is not seen.
  const std::uint32_t colourBits = h[14] | h[15] | h[16];
  if (visualClass == kPseudoColor) {
    if (bitsPerPixel != 8) {
      return fail("a PseudoColor screen of more than 8 bits a pixel");
    }
    colourmap.assign(256, 0);
    for (std::uint32_t i = 0; i < ncolours; ++i) {
      const std::uint8_t* c = &file[headerSize + i * 12];
      const std::uint32_t pixel = BigEndian32(c);
      if (pixel < 256) {
        // 16-bit red, green, blue after the pixel value; the top byte of each.
        colourmap[pixel] = (std::uint32_t{c[4]} << 16) | (std::uint32_t{c[6]} << 8) | c[8];
      }
    }
  } else if (visualClass == kTrueColor) {
    if (!ChannelOf(h[14], shot.red) || !ChannelOf(h[15], shot.green) ||
        !ChannelOf(h[16], shot.blue)) {
      return fail("colour masks this check does not read");
    }
  } else {
    return fail("a visual class this check does not read");
  }
  shot.width = static_cast<int>(width);
  shot.height = static_cast<int>(height);
  shot.pixels.resize(std::size_t{width} * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = &file[pixelsAt + std::size_t{y} * bytesPerLine];
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + x * bytesPerPixel;
      std::uint32_t value = 0;
      for (std::size_t b = 0; b < bytesPerPixel; ++b) {
        const std::size_t place = byteOrder == 0 ? b : bytesPerPixel - 1 - b;  // 0: LSB first
        value |= std::uint32_t{p[b]} << (8 * place);
      }
      shot.pixels[std::size_t{y} * width + x] =
          colourmap.empty() ? value & colourBits : colourmap[value & 0xFF];
    }
  }
  return true;
}

bool ReadShot(const char* path, Shot& shot) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot be opened\n";
    return false;
  }
  if (in.peek() == 'P') {
    return ReadPpm(path, in, shot);
  }
  return ReadXwd(path, in, shot);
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

// The lighting ramp as `shot`'s screen shows it, entry by entry.
std::vector<std::uint32_t> RampOn(const Shot& shot) {
  PaletteEntry table[kPaletteSize] = {};
  BuildLightingPalette(table);
  std::vector<std::uint32_t> ramp;
  for (const PaletteEntry& entry : table) {
    ramp.push_back(shot.Shows(entry.red, entry.green, entry.blue));
  }
  return ramp;
}

// The first bar pixel that is not black, reported; false if there is one.
bool BarsBlack(const char* name, const Shot& shot, const Rect& picture) {
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (!picture.Holds(x, y) && shot.At(x, y) != 0) {
        std::cerr << name << ": bar pixel (" << x << ", " << y << ") is " << Hex(shot.At(x, y))
                  << ", not black\n";
        return false;
      }
    }
  }
  return true;
}

// Ramp colours in the picture, one colour a block; prints the first fault of each kind.
bool CheckShot(const char* name, const Shot& shot, const Rect& picture) {
  const std::vector<std::uint32_t> rampColours = RampOn(shot);
  const std::set<std::uint32_t> ramp(rampColours.begin(), rampColours.end());
  bool ok = BarsBlack(name, shot, picture);
  bool rampFault = false;
  bool blockFault = false;
  const int scale = picture.width / 640;
  for (int y = picture.y; y < picture.y + picture.height; ++y) {
    for (int x = picture.x; x < picture.x + picture.width; ++x) {
      const std::uint32_t colour = shot.At(x, y);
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

// True if every screen pixel of the picture shows frame `frame` (640 x 480 ramp indices).
bool ShowsFrame(const Shot& shot, const Rect& picture, const std::vector<std::uint32_t>& ramp,
                const std::uint8_t* frame) {
  const int scale = picture.width / 640;
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = frame + static_cast<std::ptrdiff_t>(y / scale) * 640;
    for (int x = 0; x < picture.width; ++x) {
      if (shot.At(picture.x + x, picture.y + y) != ramp[row[x / scale]]) {
        return false;
      }
    }
  }
  return true;
}

// The frames may be shown from the first one on; the light image's path repeats well within
// this many, so every frame the program can show is among them.
constexpr int kFramesSearched = 4000;

int CheckFrames(const char* imageDir, const Rect& picture, int shotCount, char** shotPaths) {
  static EffectState effect;
  const EffectStartResult start = StartEffect(effect, imageDir);
  if (!start.ok()) {
    std::cerr << DescribeStartFailure(start) << "\n";
    return 2;
  }
  std::vector<Shot> shots(static_cast<std::size_t>(shotCount));
  std::vector<int> found(shots.size(), -1);
  std::vector<std::vector<std::uint32_t>> ramps;
  bool ok = true;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    if (!ReadShot(shotPaths[i], shots[i])) {
      return 1;
    }
    if (picture.x + picture.width > shots[i].width ||
        picture.y + picture.height > shots[i].height) {
      std::cerr << shotPaths[i] << ": the picture rect does not fit the shot\n";
      return 1;
    }
    ok = BarsBlack(shotPaths[i], shots[i], picture) && ok;
    ramps.push_back(RampOn(shots[i]));
  }
  std::size_t left = shots.size();
  for (int frame = 1; frame <= kFramesSearched && left > 0; ++frame) {
    StepEffect(effect);
    for (std::size_t i = 0; i < shots.size(); ++i) {
      if (found[i] < 0 && ShowsFrame(shots[i], picture, ramps[i], effect.FrameBuffer.data())) {
        found[i] = frame;
        --left;
      }
    }
  }
  std::set<int> frames;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    if (found[i] < 0) {
      std::cerr << shotPaths[i] << ": the picture is none of the effect's first " << kFramesSearched
                << " frames\n";
      ok = false;
    } else {
      std::cout << shotPaths[i] << ": frame " << found[i] << "\n";
      frames.insert(found[i]);
    }
  }
  if (ok && shots.size() > 1 && frames.size() == 1) {
    std::cerr << "every shot shows the same frame: the picture did not move\n";
    ok = false;
  }
  return ok ? 0 : 1;
}

bool ReadRect(char** argv, Rect& picture) {
  picture = Rect{std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])};
  if (picture.width < 640 || picture.width % 640 != 0 || picture.height * 4 != picture.width * 3) {
    std::cerr << "the picture rect must be a whole-number scale of 640 x 480\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Rect picture{};
  if (argc == 5 && std::strcmp(argv[1], "--pixel") == 0) {
    Shot shot;
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    if (!ReadShot(argv[4], shot) || x < 0 || y < 0 || x >= shot.width || y >= shot.height) {
      return 1;
    }
    std::printf("%06X\n", static_cast<unsigned>(shot.Rgb(x, y)));
    return 0;
  }
  if (argc >= 8 && std::strcmp(argv[1], "--frames") == 0) {
    if (!ReadRect(argv + 3, picture)) {
      return 2;
    }
    return CheckFrames(argv[2], picture, argc - 7, argv + 7);
  }
  if (argc != 7) {
    std::cerr << "usage: realwindow_screenshot_check X Y WIDTH HEIGHT FIRST SECOND\n"
                 "       realwindow_screenshot_check --frames IMAGE_DIR X Y WIDTH HEIGHT SHOT...\n";
    return 2;
  }
  if (!ReadRect(argv + 1, picture)) {
    return 2;
  }
  Shot first;
  Shot second;
  if (!ReadShot(argv[5], first) || !ReadShot(argv[6], second)) {
    return 1;
  }
  if (first.width != second.width || first.height != second.height ||
      picture.x + picture.width > first.width || picture.y + picture.height > first.height) {
    std::cerr << "the shots are " << first.width << "x" << first.height << " and " << second.width
              << "x" << second.height << "; the picture rect does not fit\n";
    return 1;
  }

  bool ok = CheckShot(argv[5], first, picture);
  ok = CheckShot(argv[6], second, picture) && ok;
  long differing = 0;
  for (std::size_t i = 0; i < first.pixels.size(); ++i) {
    differing += first.pixels[i] != second.pixels[i];
  }
  std::cout << "pixels that changed between the shots: " << differing << "\n";
  // The light image moves 10 columns and 5 rows a frame: thousands of pixels change.
  if (differing < 1000) {
    std::cerr << "the picture did not move between the shots\n";
    ok = false;
  }
  return ok ? 0 : 1;
}
