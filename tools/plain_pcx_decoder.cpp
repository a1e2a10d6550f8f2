/*
 * Expands PCX run-length data into pixels with one loop, Decode, which pulls bytes through a
 * callable and so works the same for either source. PlainDecodePcx feeds it from a vector,
 * PlainLoadPcxImage from the part of a file between header and palette. Both feeds signal the end
 * with -1, and the count Decode returns tells a short stream from a full picture.
 */
#include "tools/plain_pcx_decoder.h"

#include <cstdio>

namespace {

// `next` gives the stream's bytes one at a time, and -1 once it has run out.
template <typename NextByte>
std::int32_t Decode(NextByte next, std::uint8_t* pixels, std::int32_t pixelCount) {
  std::int32_t n = 0;
  while (n < pixelCount) {
    const int b = next();
    if (b < 0) {
      break;
    }
    if (b < 0xC0) {
      pixels[n++] = static_cast<std::uint8_t>(b);
      continue;
    }
    const int value = next();
    if (value < 0) {
      break;  // a run byte with no value byte after it
    }
    // The low six bits are the count: 0xC3 then 0x07 makes three pixels of 7, while 0xC0 makes
    // none but still uses up its value byte.
    for (int k = b & 0x3F; k > 0 && n < pixelCount; --k) {
      pixels[n++] = static_cast<std::uint8_t>(value);
    }
  }
  return n;
}

}  // namespace

std::int32_t PlainDecodePcx(const std::vector<std::uint8_t>& stream, std::int32_t pixelCount,
                            std::vector<std::uint8_t>& pixels) {
  pixels.assign(static_cast<std::size_t>(pixelCount), 0xA5);
  std::size_t at = 0;
  return Decode([&] { return at < stream.size() ? int{stream[at++]} : -1; }, pixels.data(),
                pixelCount);
}

PcxResult PlainLoadPcxImage(const char* fileName, std::uint8_t* pixels, std::uint8_t* paletteBytes,
                            std::int32_t pixelCount) {
  std::FILE* file = std::fopen(fileName, "rb");
  if (file == nullptr) {
    return PcxResult::CannotOpen;
  }
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  if (size < 0) {
    std::fclose(file);
    return PcxResult::CannotOpen;
  }
  if (size < kPcxHeaderBytes + kPcxPaletteBytes) {
    std::fclose(file);
    return PcxResult::TooShort;
  }
  std::fseek(file, size - kPcxPaletteBytes, SEEK_SET);
  for (int i = 0; i < kPcxPaletteBytes; ++i) {
    paletteBytes[i] = static_cast<std::uint8_t>(std::fgetc(file));
  }
  std::fseek(file, kPcxHeaderBytes, SEEK_SET);
  // Counting down from here stops the decoder at the palette, whose bytes would otherwise be read
  // as pixels.
  long left = size - kPcxHeaderBytes - kPcxPaletteBytes;
  const std::int32_t made = Decode(
      [&] {
        if (left == 0) {
          return -1;
        }
        --left;
        const int b = std::fgetc(file);
        return b == EOF ? -1 : b;
      },
      pixels, pixelCount);
  std::fclose(file);
  return made == pixelCount ? PcxResult::Ok : PcxResult::StreamEnded;
}
