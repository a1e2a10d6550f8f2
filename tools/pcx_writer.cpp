#include "tools/pcx_writer.h"

#include <cstdio>

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::vector<std::uint8_t> EncodePcx(const std::uint8_t* pixels, int width, int height,
                                    const PaletteEntry* palette) {
  std::vector<std::uint8_t> out(128, 0);
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version: 256-colour palette at the end
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits a pixel
  PutWord(out, 4, 0);
  PutWord(out, 6, 0);
  PutWord(out, 8, width - 1);
  PutWord(out, 10, height - 1);
  PutWord(out, 12, 72);
  PutWord(out, 14, 72);
  out[65] = 1;                            // planes
  PutWord(out, 66, width + (width & 1));  // bytes a line, always even
  PutWord(out, 68, 1);                    // colour palette
  PutWord(out, 70, width);
  PutWord(out, 72, height);

  const int bytesPerLine = width + (width & 1);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < bytesPerLine;) {
      const std::uint8_t value = x < width ? row[x] : 0;
      int run = 1;
      while (x + run < bytesPerLine && run < 63 && (x + run < width ? row[x + run] : 0) == value) {
        ++run;
      }
      if (run == 1 && value < 0xC0) {
        out.push_back(value);
      } else {
        out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(value);
      }
      x += run;
    }
  }

  out.push_back(0x0C);
  for (int i = 0; i < kPaletteSize; ++i) {
    out.push_back(palette[i].red);
    out.push_back(palette[i].green);
    out.push_back(palette[i].blue);
  }
  return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}
