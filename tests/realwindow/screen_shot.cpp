// Shots of the largest screens are 100 MB: the file is read in one piece and its rows are
// copied whole where the screen's pixels are already this machine's 32-bit words, so that a
// shot costs little even in a build without optimisation and under the sanitizers.
#include "screen_shot.h"

#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

std::uint32_t Top8(std::uint32_t value, const Channel& channel) {
  const std::uint32_t part = (value >> channel.shift) & ((1u << channel.bits) - 1);
  return channel.bits >= 8 ? part >> (channel.bits - 8) : part << (8 - channel.bits);
}

std::uint32_t Scale(std::uint32_t value, const Channel& channel) {
  std::uint32_t scaled = value;
  if (channel.bits < 8) {
    scaled = value >> (8 - channel.bits);
  } else if (channel.bits > 8) {
    scaled = (value << (channel.bits - 8)) | (value >> (16 - channel.bits));
  }
  return scaled << channel.shift;
}

bool Fail(const char* path, const char* why) {
  std::cerr << path << ": " << why << "\n";
  return false;
}

// The whole file; false if it cannot be read.
bool ReadWhole(const char* path, std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    return false;
  }
  bytes.clear();
  std::uint8_t chunk[1 << 16];
  std::size_t got = 0;
  bool ok = true;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    std::rewind(file);
    if (size > 0) {
      bytes.resize(static_cast<std::size_t>(size));
      ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
  }
  // A pipe, or a file that grew: the rest piece by piece.
  while (ok && (got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ok = ok && std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// The next PPM header field from `at`, past whitespace and '#' comments; empty at the end.
std::string HeaderField(const std::vector<std::uint8_t>& file, std::size_t& at) {
  for (;;) {
    while (at < file.size() && std::isspace(file[at]) != 0) {
      ++at;
    }
    if (at >= file.size() || file[at] != '#') {
      break;
    }
    while (at < file.size() && file[at] != '\n') {
      ++at;
    }
  }
  std::string field;
  while (at < file.size() && std::isspace(file[at]) == 0) {
    field += static_cast<char>(file[at++]);
  }
  return field;
}

// A binary PPM with 8-bit channels.
bool ReadPpm(const char* path, const std::vector<std::uint8_t>& file, Shot& shot) {
  std::size_t at = 0;
  const std::string magic = HeaderField(file, at);
  shot.width = std::atoi(HeaderField(file, at).c_str());
  shot.height = std::atoi(HeaderField(file, at).c_str());
  const std::string maxValue = HeaderField(file, at);
  ++at;  // the one whitespace byte before the pixels
  if (magic != "P6" || maxValue != "255" || shot.width <= 0 || shot.height <= 0 ||
      shot.width > 16384 || shot.height > 16384) {
    return Fail(path, "not a binary 8-bit PPM");
  }
  const std::size_t count = static_cast<std::size_t>(shot.width) * shot.height;
  if (at > file.size() || file.size() - at < count * 3) {
    return Fail(path, "pixels cut short");
  }
  shot.red = Channel{16, 8};
  shot.green = Channel{8, 8};
  shot.blue = Channel{0, 8};
  shot.pixels.resize(count);
  const std::uint8_t* p = file.data() + at;
  std::uint32_t* out = shot.pixels.data();
  for (std::size_t i = 0; i < count; ++i, p += 3) {
    out[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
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
  channel.shift = std::countr_zero(mask);
  channel.bits = std::countr_one(mask >> channel.shift);
  return (mask >> channel.shift >> channel.bits) == 0 && channel.bits <= 16;
}

// The colours of a DirectColor screen: each channel of each pixel through the colormap's ramp
// for that channel, as 8-bit 0xRRGGBB. SDL's window is DirectColor, and where a window manager
// installs its colormap xwd reads the screen through it.
bool ThroughDirectColormap(const char* path, const std::vector<std::uint8_t>& file,
                           std::size_t entriesAt, std::uint32_t ncolours, Shot& shot) {
  const Channel channels[] = {shot.red, shot.green, shot.blue};
  std::vector<std::uint32_t> ramps[3];
  for (int c = 0; c < 3; ++c) {
    ramps[c].assign(std::size_t{1} << channels[c].bits, 0);
  }
  for (std::uint32_t i = 0; i < ncolours; ++i) {
    const std::uint8_t* entry = &file[entriesAt + std::size_t{i} * 12];
    const std::uint32_t pixel = BigEndian32(entry);
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t index = (pixel >> channels[c].shift) & ((1U << channels[c].bits) - 1);
      ramps[c][index] = entry[4 + 2 * c];  // the top byte of the 16-bit channel
    }
  }
  if (ncolours == 0) {
    return Fail(path, "a DirectColor screen without its colormap");
  }
  for (std::uint32_t& value : shot.pixels) {
    std::uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
      rgb = (rgb << 8) | ramps[c][(value >> channels[c].shift) & ((1U << channels[c].bits) - 1)];
    }
    value = rgb;
  }
  shot.red = Channel{16, 8};
  shot.green = Channel{8, 8};
  shot.blue = Channel{0, 8};
  return true;
}

// A ZPixmap XWD file of a TrueColor or DirectColor screen (8 to 32 bits a pixel) or a
// PseudoColor one (8 bits a pixel).
bool ReadXwd(const char* path, const std::vector<std::uint8_t>& file, Shot& shot) {
  constexpr std::size_t kHeaderWords = 25;
  if (file.size() < kHeaderWords * 4) {
    return Fail(path, "not an XWD file");
  }
  std::uint32_t h[kHeaderWords];
  for (std::size_t i = 0; i < kHeaderWords; ++i) {
    h[i] = BigEndian32(&file[i * 4]);
  }
  const std::uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5],
                      byteOrder = h[7], bitsPerPixel = h[11], bytesPerLine = h[12],
                      visualClass = h[13], ncolours = h[19];
  constexpr std::uint32_t kZPixmap = 2, kPseudoColor = 3, kTrueColor = 4, kDirectColor = 5,
                          kLsbFirst = 0;
  if (version != 7 || format != kZPixmap || width == 0 || height == 0 || width > 16384 ||
      height > 16384 || ncolours > 65536 || headerSize > file.size()) {
    return Fail(path, "not a ZPixmap XWD file");
  }
  // 24 bits a pixel, three bytes each: what xwd writes of a screen whose windows are in more
  // than one visual (SDL's window is DirectColor) once a window manager has installed a
  // colormap of another.
  const std::size_t bytesPerPixel = bitsPerPixel / 8;
  if ((bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) ||
      bytesPerLine < width * bytesPerPixel) {
    return Fail(path, "pixels of a size this check does not read");
  }
  const std::size_t pixelsAt = headerSize + std::size_t{ncolours} * 12;
  if (file.size() < pixelsAt + std::size_t{bytesPerLine} * height) {
    return Fail(path, "pixels cut short");
  }
  std::vector<std::uint32_t> colourmap;
  // The bits of a pixel that hold colour: the rest (a compositor's alpha) is not seen.
  const std::uint32_t colourBits = h[14] | h[15] | h[16];
  if (visualClass == kPseudoColor) {
    if (bitsPerPixel != 8) {
      return Fail(path, "a PseudoColor screen of more than 8 bits a pixel");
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
  } else if (visualClass == kTrueColor || visualClass == kDirectColor) {
    if (!ChannelOf(h[14], shot.red) || !ChannelOf(h[15], shot.green) ||
        !ChannelOf(h[16], shot.blue)) {
      return Fail(path, "colour masks this check does not read");
    }
  } else {
    return Fail(path, "a visual class this check does not read");
  }
  shot.width = static_cast<int>(width);
  shot.height = static_cast<int>(height);
  shot.pixels.resize(std::size_t{width} * height);
  const bool nativeWords = bytesPerPixel == 4 && colourmap.empty() &&
                           (byteOrder == kLsbFirst) == (std::endian::native == std::endian::little);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = &file[pixelsAt + std::size_t{y} * bytesPerLine];
    std::uint32_t* out = shot.pixels.data() + std::size_t{y} * width;
    if (nativeWords) {
      std::memcpy(out, row, std::size_t{width} * 4);
      for (std::uint32_t x = 0; x < width; ++x) {
        out[x] &= colourBits;
      }
      continue;
    }
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + x * bytesPerPixel;
      std::uint32_t value = 0;
      for (std::size_t b = 0; b < bytesPerPixel; ++b) {
        const std::size_t place = byteOrder == kLsbFirst ? b : bytesPerPixel - 1 - b;
        value |= std::uint32_t{p[b]} << (8 * place);
      }
      out[x] = colourmap.empty() ? value & colourBits : colourmap[value & 0xFF];
    }
  }
  return visualClass != kDirectColor ||
         ThroughDirectColormap(path, file, headerSize, ncolours, shot);
}

}  // namespace

std::uint32_t Shot::Rgb(int x, int y) const {
  const std::uint32_t value = At(x, y);
  return (Top8(value, red) << 16) | (Top8(value, green) << 8) | Top8(value, blue);
}

std::uint32_t Shot::Shows(std::uint32_t r, std::uint32_t g, std::uint32_t b) const {
  return Scale(r, red) | Scale(g, green) | Scale(b, blue);
}

bool ReadShot(const char* path, Shot& shot) {
  // Kept for the next shot of the same process: a large shot's buffer is allocated once.
  static std::vector<std::uint8_t> file;
  if (!ReadWhole(path, file)) {
    return Fail(path, "cannot be read");
  }
  if (!file.empty() && file[0] == 'P') {
    return ReadPpm(path, file, shot);
  }
  return ReadXwd(path, file, shot);
}
