// Reader for the effect's 256-colour PCX images: a 128-byte header it skips, a run-length
// coded pixel stream, and a 768-byte palette at the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kPcxHeaderBytes = 128;
inline constexpr int kPcxPaletteBytes = 768;

enum class PcxResult {
  Ok,           // pixelCount pixels decoded, palette copied
  CannotOpen,   // no such file, not a regular file, or no permission to read it
  TooShort,     // shorter than the header and the palette together
  StreamEnded,  // the pixel stream ran out before pixelCount pixels
};

// A short description for the user ("the file cannot be opened", ...).
const char* DescribePcxResult(PcxResult result);

// Decodes the run-length stream `stream[0, streamSize)` into `pixels[0, pixelCount)`.
// Runs that would pass pixelCount are cut at the end. Reads and writes nothing outside the two
// buffers. Returns the number of pixels produced (pixelCount when the stream was long enough).
std::int32_t DecodePcxStream(const std::uint8_t* stream, std::size_t streamSize,
                             std::uint8_t* pixels, std::int32_t pixelCount);

// Reads `fileName`: its last 768 bytes into `paletteBytes`, then pixelCount pixels from the
// stream that starts at offset 128 and ends at the palette. Writes only inside `pixels`
// (pixelCount bytes) and `paletteBytes` (768 bytes); always returns.
PcxResult LoadPcxImage(const char* fileName, std::uint8_t* pixels, std::uint8_t* paletteBytes,
                       std::int32_t pixelCount);
