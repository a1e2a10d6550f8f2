/*
 * Turns raw fuzzer bytes into a pixel count and a payload, runs the reader and the plain decoder
 * on the same payload, and describes the first disagreement. The stream check compares the count
 * made before the pixels; the file check first writes a scratch file, then compares the result
 * code, the palette and, for a complete image, the pixels. StreamInput and FileInput build inputs
 * in the layout these checks take apart, so the two directions must change together.
 */
#include "fuzz/pcx_input_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "effect/pcx_reader.h"
#include "tools/plain_pcx_decoder.h"

namespace {

// What a block holds before the reader runs, so a byte it did not write shows.
constexpr std::uint8_t kUntouched = 0xA5;
// The reader takes its stream in chunks of this many bytes.
constexpr std::size_t kReaderChunkBytes = 64 * 1024;

// The remainder is taken before 1 is added, so any two bytes give a count in range: 4095 gives
// 4096, and 4096 wraps to 1.
int PixelCountFrom(const std::uint8_t* control) {
  return 1 + (control[0] | (control[1] << 8)) % kMaxFuzzPixels;
}

void PutPixelCount(std::vector<std::uint8_t>& input, int pixelCount) {
  // Stores the count less one, the inverse of PixelCountFrom: 196 is stored as 195, bytes C3 00,
  // and reads back as 196. Counts out of range are clamped first.
  const int stored = std::clamp(pixelCount, 1, kMaxFuzzPixels) - 1;
  input.push_back(static_cast<std::uint8_t>(stored & 0xFF));
  input.push_back(static_cast<std::uint8_t>(stored >> 8));
}

// The first index at which `made` and `expected` differ, as text; "" when they agree.
std::string FirstDifference(const std::uint8_t* made, const std::vector<std::uint8_t>& expected) {
  // The length comes from `expected` alone, so `made` must point to at least that many bytes.
  const auto mismatch = std::mismatch(expected.begin(), expected.end(), made);
  if (mismatch.first == expected.end()) {
    return "";
  }
  const auto at = mismatch.first - expected.begin();
  return "byte " + std::to_string(at) + " is " + std::to_string(*mismatch.second) + ", expected " +
         std::to_string(*mismatch.first);
}

bool WriteWhole(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so the file is closed even after a short write; its result counts because
  // buffered bytes may fail to reach the disk only then.
  return std::fclose(file) == 0 && written;
}

}  // namespace

std::string CheckStreamInput(const std::uint8_t* data, std::size_t size) {
  // Too short to hold a pixel count, so there is nothing to check and no fault.
  if (size < kStreamControlBytes) {
    return "";
  }
  const int pixelCount = PixelCountFrom(data);
  const std::size_t streamSize = size - kStreamControlBytes;
  // Blocks of exactly the sizes given, so a read or write one byte out is caught.
  const auto stream = std::make_unique<std::uint8_t[]>(streamSize);
  std::copy_n(data + kStreamControlBytes, streamSize, stream.get());
  const auto pixels = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(pixelCount));
  std::fill_n(pixels.get(), pixelCount, kUntouched);

  const std::int32_t made = DecodePcxStream(stream.get(), streamSize, pixels.get(), pixelCount);

  std::vector<std::uint8_t> expected;
  const std::int32_t expectedMade = PlainDecodePcx(
      std::vector<std::uint8_t>(stream.get(), stream.get() + streamSize), pixelCount, expected);
  // The counts must agree before the pixels are compared, since `made` sets below how many bytes
  // of both are looked at.
  if (made != expectedMade) {
    return "made " + std::to_string(made) + " pixels of " + std::to_string(pixelCount) +
           ", expected " + std::to_string(expectedMade);
  }
  // Past the pixels made the decoder may leave scraps of its eight-byte stores; they lie inside
  // the block, and a complete image overwrites them all.
  expected.resize(static_cast<std::size_t>(made));
  const std::string difference = FirstDifference(pixels.get(), expected);
  return difference.empty() ? "" : "pixels differ: " + difference;
}

std::string CheckFileInput(const std::uint8_t* data, std::size_t size, const char* scratchPath) {
  if (size < kFileControlBytes) {
    return "";
  }
  const std::uint8_t layout = data[0];
  int pixelCount = PixelCountFrom(data + 1);
  std::vector<std::uint8_t> file(data + kFileControlBytes, data + size);
  constexpr std::size_t kStreamStart = kPcxHeaderBytes;
  // Padding goes in only when header and palette are both there, so a short file stays short and
  // still tests TooShort.
  if ((layout & kPadAcrossChunk) != 0 && file.size() >= kStreamStart + kPcxPaletteBytes) {
    // The low four bits move the payload's stream back from the chunk's last byte: layout 0x85
    // gives a pad of 65,530, leaving six payload bytes before the boundary.
    const std::size_t pad = kReaderChunkBytes - 1 - (layout & 0x0F);
    std::vector<std::uint8_t> literals(pad);
    for (std::size_t i = 0; i < pad; ++i) {
      // Values stay below 0xC0, so each padding byte is a literal worth one pixel, and the count
      // grows by exactly `pad`.
      literals[i] = static_cast<std::uint8_t>(i % 0xC0);
    }
    file.insert(file.begin() + kStreamStart, literals.begin(), literals.end());
    pixelCount += static_cast<int>(pad);
  }
  if (!WriteWhole(scratchPath, file)) {
    return std::string("cannot write the scratch file ") + scratchPath;
  }

  const auto pixels = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(pixelCount));
  const auto palette = std::make_unique<std::uint8_t[]>(kPcxPaletteBytes);
  std::fill_n(palette.get(), kPcxPaletteBytes, kUntouched);
  const PcxResult result = LoadPcxImage(scratchPath, pixels.get(), palette.get(), pixelCount);

  // This must come before the stream is cut out: in a shorter file the palette's start would lie
  // before the stream's start, an invalid range.
  if (file.size() < kStreamStart + kPcxPaletteBytes) {
    return result == PcxResult::TooShort ? "" : "a file shorter than 896 bytes is not TooShort";
  }
  const std::vector<std::uint8_t> stream(file.begin() + kStreamStart,
                                         file.end() - kPcxPaletteBytes);
  std::vector<std::uint8_t> expected;
  // Reaching the full count decides the expected result: the five pixels of 1, 2, 3, 0xC2, 4
  // against a count of 10 mean StreamEnded.
  const bool whole = PlainDecodePcx(stream, pixelCount, expected) == pixelCount;
  const PcxResult expectedResult = whole ? PcxResult::Ok : PcxResult::StreamEnded;
  if (result != expectedResult) {
    return std::string("result ") + DescribePcxResult(result) + ", expected " +
           DescribePcxResult(expectedResult);
  }
  // Compared for StreamEnded too, so the reader has to deliver the palette even when the image is
  // incomplete.
  const std::string paletteDifference = FirstDifference(
      palette.get(), std::vector<std::uint8_t>(file.end() - kPcxPaletteBytes, file.end()));
  if (!paletteDifference.empty()) {
    return "palette differs: " + paletteDifference;
  }
  if (whole) {
    const std::string difference = FirstDifference(pixels.get(), expected);
    if (!difference.empty()) {
      return "pixels differ: " + difference;
    }
  }
  return "";
}

std::vector<std::uint8_t> StreamInput(int pixelCount, const std::vector<std::uint8_t>& stream) {
  std::vector<std::uint8_t> input;
  PutPixelCount(input, pixelCount);
  input.insert(input.end(), stream.begin(), stream.end());
  return input;
}

// FileInput(0x85, 3072, file) begins 85 FF 0B, the count stored less one, followed by the file's
// bytes unchanged; padding is added later, by CheckFileInput.
std::vector<std::uint8_t> FileInput(std::uint8_t layout, int pixelCount,
                                    const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> input{layout};
  PutPixelCount(input, pixelCount);
  input.insert(input.end(), file.begin(), file.end());
  return input;
}
