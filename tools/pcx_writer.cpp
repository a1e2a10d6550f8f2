/*
 * Builds PCX files in memory as byte vectors, and can put such bytes on disk. EncodePcxLines does
 * the main work: it fills in the header, codes each plane of each scan line separately, and adds
 * the palette if there is one; EncodePcx is the same with the effect's layout. PcxFileAround skips
 * the encoder and wraps a stream as it is given, so a caller can build files the encoder would not
 * produce.
 */
#include "tools/pcx_writer.h"

#include <algorithm>
#include <cstdio>

#include "effect/pcx_reader.h"

namespace {

// Low byte first: 639 = 0x027F is stored as 0x7F, 0x02. Bits above the sixteenth are dropped, so
// 65535 is the largest value kept.
void PutWord(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Appends one scan line's bytes as runs of at most 63; a single byte below 0xC0 stands alone.
void EncodeLine(const std::uint8_t* line, int length, std::vector<std::uint8_t>& out) {
  for (int x = 0; x < length;) {
    const std::uint8_t value = line[x];
    int run = 1;
    // The count has six bits, hence 63 at most: 100 equal bytes v become 0xFF v (63) and 0xE5 v
    // (37).
    while (x + run < length && run < 63 && line[x + run] == value) {
      ++run;
    }
    // A byte from 0xC0 up would be read as a count, so it needs a run of one: 5, 5, 5, 200 is
    // coded as C3 05 C1 C8.
    if (run == 1 && value < 0xC0) {
      out.push_back(value);
    } else {
      out.push_back(static_cast<std::uint8_t>(0xC0 | run));
      out.push_back(value);
    }
    x += run;
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePcxLines(const PcxLayout& layout, const std::uint8_t* lines,
                                         const PaletteEntry* palette) {
  const int bytesPerLine = layout.bytesPerLine > 0 ? layout.bytesPerLine : layout.width;
  // Starts as 128 zeros, so header fields not set below stay zero and PutWord can write in place.
  std::vector<std::uint8_t> out(kPcxHeaderBytes, 0);
  out[0] = 10;  // manufacturer
  out[1] = static_cast<std::uint8_t>(layout.version);
  out[2] = 1;  // run-length encoding
  out[3] = static_cast<std::uint8_t>(layout.bitsPerPixel);
  PutWord(out, 4, 0);
  PutWord(out, 6, 0);
  // The header takes the last column and row, not the size: 640 becomes 639.
  PutWord(out, 8, layout.width - 1);
  PutWord(out, 10, layout.height - 1);
  PutWord(out, 12, 72);
  PutWord(out, 14, 72);
  out[65] = static_cast<std::uint8_t>(layout.planes);
  PutWord(out, 66, bytesPerLine);
  PutWord(out, 68, 1);  // colour palette
  PutWord(out, 70, layout.width);
  PutWord(out, 72, layout.height);

  const int lineBytes = bytesPerLine * layout.planes;
  for (int y = 0; y < layout.height; ++y) {
    const std::uint8_t* line = lines + static_cast<std::size_t>(y) * lineBytes;
    for (int plane = 0; plane < layout.planes; ++plane) {
      // One call for each plane, so a run stops at a plane's end too, even if the next plane
      // begins with the same value.
      EncodeLine(line + plane * bytesPerLine, bytesPerLine, out);
    }
  }

  if (palette != nullptr) {
    out.push_back(0x0C);
    for (int i = 0; i < kPaletteSize; ++i) {
      out.push_back(palette[i].red);
      out.push_back(palette[i].green);
      out.push_back(palette[i].blue);
    }
  }
  return out;
}

std::vector<std::uint8_t> EncodePcx(const std::uint8_t* pixels, int width, int height,
                                    const PaletteEntry* palette) {
  // The layout's defaults supply the rest: version 5, 8 bits, one plane, and 0 bytes per line,
  // which the encoder reads as the width.
  PcxLayout layout;
  layout.width = width;
  layout.height = height;
  return EncodePcxLines(layout, pixels, palette);
}

void BuildGreyRamp(PaletteEntry* table) {
  for (int i = 0; i < kPaletteSize; ++i) {
    const auto grey = static_cast<std::uint8_t>(i);
    table[i] = {grey, grey, grey, 0};
  }
}

std::vector<std::uint8_t> CountingPaletteBytes() {
  std::vector<std::uint8_t> bytes(kPcxPaletteBytes);
  for (int i = 0; i < kPcxPaletteBytes; ++i) {
    // The cast wraps at 256: byte 300 holds 44.
    bytes[i] = static_cast<std::uint8_t>(i);
  }
  return bytes;
}

std::vector<std::uint8_t> PcxFileAround(const std::vector<std::uint8_t>& stream,
                                        std::uint8_t headerFill,
                                        const std::vector<std::uint8_t>& paletteBytes) {
  // The fill covers the whole file at first; the two copies then overwrite all but the header.
  std::vector<std::uint8_t> file(kPcxHeaderBytes + stream.size() + paletteBytes.size(), headerFill);
  std::copy(stream.begin(), stream.end(), file.begin() + kPcxHeaderBytes);
  std::copy(paletteBytes.begin(), paletteBytes.end(), file.end() - paletteBytes.size());
  return file;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that it runs even after a short write. Its result counts as well, since
  // buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && written;
}
