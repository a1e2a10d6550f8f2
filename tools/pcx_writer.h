// The one PCX writer of the project: the tools write the effect's images with it, and the
// tests, fuzzers and benchmark make their files with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effect/lighting_palette.h"

// What a PCX header says about the picture that follows it.
struct PcxLayout {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 8;
  int planes = 1;
  int bytesPerLine = 0;  // a plane's bytes in each scan line; 0 means `width`
  int version = 5;       // 5: a 256-colour palette follows the pixels
};

// The bytes of a PCX file: the header for `layout`, the run-length coded scan lines (runs
// never cross a scan line's end, as other readers expect), then, when `palette` is given, the
// 0x0C marker and its 256 entries as 768 RGB bytes. `lines` holds height scan lines, each of
// planes x bytesPerLine bytes, the planes of a line one after another.
std::vector<std::uint8_t> EncodePcxLines(const PcxLayout& layout, const std::uint8_t* lines,
                                         const PaletteEntry* palette);

// The effect's layout: version 5, 8 bits, one plane, bytes per line = width, `palette` at
// the end. `pixels` is row-major, width x height.
std::vector<std::uint8_t> EncodePcx(const std::uint8_t* pixels, int width, int height,
                                    const PaletteEntry* palette);

// Entry i is grey i: other viewers then show each byte as the grey level it stands for.
void BuildGreyRamp(PaletteEntry* table);

// 768 palette bytes 0, 1, 2, ..., 255, 0, 1, ...: every byte tells where it came from.
std::vector<std::uint8_t> CountingPaletteBytes();

// A file around a ready-made run-length stream: 128 header bytes of `headerFill` (the
// effect's reader never looks at them), `stream`, then `paletteBytes` (768 bytes) with no
// marker in front, so the stream runs right up to the palette.
std::vector<std::uint8_t> PcxFileAround(
    const std::vector<std::uint8_t>& stream, std::uint8_t headerFill = 0,
    const std::vector<std::uint8_t>& paletteBytes = CountingPaletteBytes());

// Writes `bytes` to `path` in place; false when the file cannot be written whole. For test
// files and seeds; the tools' outputs go through OutputFile, which never leaves half a file.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
