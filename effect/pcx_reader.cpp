#include "effect/pcx_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr std::uint8_t kRunMarker = 0xC0;
constexpr std::uint8_t kRunLengthMask = 0x3F;

// Fills pixels[0, 8) with `value` in one store.
inline void StoreEight(std::uint8_t* pixels, std::uint8_t value) {
  const std::uint64_t eight = 0x0101010101010101ull * value;
  std::memcpy(pixels, &eight, sizeof eight);
}

// Decodes from `cursor` up to `end` into pixels[n, count). Stops when count pixels are made or
// the bytes run out; a run byte whose value byte lies past `end` is left unconsumed, so that
// the caller can carry it into the next chunk.
void DecodeSome(const std::uint8_t*& cursor, const std::uint8_t* end, std::uint8_t* pixels,
                std::int32_t& n, std::int32_t count) {
  const std::uint8_t* p = cursor;
  std::int32_t made = n;

  // Eight stream bytes at a time while there is room for them and for any run: the literals in
  // front of the first run byte are copied at once, then the run is filled. Each byte's kind
  // would otherwise be a branch that pixel data mispredicts often, and the next byte's place
  // would wait on it.
  constexpr std::uint64_t kTopBits = 0x8080808080808080ull;
  constexpr int kRoomForAnyStep = 8 + kRunLengthMask + 1;
  const bool littleEnd = std::endian::native == std::endian::little;
  while (littleEnd && end - p >= 16 && count - made >= kRoomForAnyStep) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // A byte is a run byte when both its top bits are set (0xC0 and above).
    const std::uint64_t runBytes = word & (word << 1) & kTopBits;
    std::memcpy(pixels + made, &word, sizeof word);
    if (runBytes == 0) {
      made += 8;
      p += 8;
      continue;
    }
    const int literals = std::countr_zero(runBytes) / 8;  // the first byte is the lowest
    made += literals;
    p += literals;
    const int length = p[0] & kRunLengthMask;
    const std::uint8_t value = p[1];
    StoreEight(pixels + made, value);
    if (length > 8) {
      std::memset(pixels + made, value, static_cast<std::size_t>(length));
    }
    made += length;
    p += 2;
  }

  // Near either end, byte by byte and with every bound checked.
  while (made < count && p < end) {
    const std::uint8_t b = *p;
    if (b < kRunMarker) {
      pixels[made++] = b;
      ++p;
      continue;
    }
    if (end - p < 2) {
      break;
    }
    // A run that would pass the end of the image is cut there.
    const std::int32_t length = std::min<std::int32_t>(b & kRunLengthMask, count - made);
    std::memset(pixels + made, p[1], static_cast<std::size_t>(length));
    made += length;
    p += 2;
  }
  cursor = p;
  n = made;
}

// What kind of file `fileName` is, as the file system library finds it; none when it finds
// nothing there or cannot read the name.
std::filesystem::file_type KindOfFile(const char* fileName) {
  try {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(fileName, error);
    return error ? std::filesystem::file_type::none : status.type();
  } catch (const std::exception&) {
    return std::filesystem::file_type::none;
  }
}

}  // namespace

const char* DescribePcxResult(PcxResult result) {
  switch (result) {
    case PcxResult::Ok:
      return "read whole";
    case PcxResult::CannotOpen:
      return "the file is missing or cannot be opened";
    case PcxResult::TooShort:
      return "the file is too short to hold a PCX header and palette";
    case PcxResult::StreamEnded:
      return "the image data ends before the picture is complete";
  }
  return "unknown error";
}

std::int32_t DecodePcxStream(const std::uint8_t* stream, std::size_t streamSize,
                             std::uint8_t* pixels, std::int32_t pixelCount) {
  std::int32_t n = 0;
  const std::uint8_t* cursor = stream;
  DecodeSome(cursor, stream + streamSize, pixels, n, pixelCount);
  return n;
}

PcxResult LoadPcxImage(const char* fileName, std::uint8_t* pixels, std::uint8_t* paletteBytes,
                       std::int32_t pixelCount) {
  // A folder, a device or a pipe opens on some platforms but is no image (a pipe would hold the
  // open until something writes to it). The name is the platform's own, in the encoding its C
  // library opens by; the file system library may read a name past ASCII otherwise (on Windows
  // it takes no UTF-8), so only a kind it does find counts against the file.
  if (const auto kind = KindOfFile(fileName);
      kind != std::filesystem::file_type::none && kind != std::filesystem::file_type::regular) {
    return PcxResult::CannotOpen;
  }
  std::filebuf file;
  if (file.open(fileName, std::ios::in | std::ios::binary) == nullptr) {
    return PcxResult::CannotOpen;
  }
  // Sizes and offsets are 64-bit on every platform: the C library's long is 32 bits on 64-bit
  // Windows, where it cannot measure or seek past 2 GiB.
  const std::streamoff end = file.pubseekoff(0, std::ios::end, std::ios::in);
  if (end < 0) {
    return PcxResult::CannotOpen;
  }
  const auto size = static_cast<std::uintmax_t>(end);
  if (size < kPcxHeaderBytes + kPcxPaletteBytes) {
    return PcxResult::TooShort;
  }

  // The palette is the last 768 bytes, whatever the header says.
  const auto paletteAt = static_cast<std::streamoff>(size - kPcxPaletteBytes);
  if (file.pubseekpos(paletteAt, std::ios::in) != std::streampos(paletteAt) ||
      file.sgetn(reinterpret_cast<char*>(paletteBytes), kPcxPaletteBytes) != kPcxPaletteBytes) {
    return PcxResult::TooShort;
  }

  // The pixel stream runs from the end of the header to the palette. It is read in chunks, and
  // only as far as the image needs.
  if (file.pubseekpos(kPcxHeaderBytes, std::ios::in) != std::streampos(kPcxHeaderBytes)) {
    return PcxResult::StreamEnded;
  }
  std::uintmax_t streamLeft = size - kPcxHeaderBytes - kPcxPaletteBytes;
  std::array<std::uint8_t, 64 * 1024> chunk;
  std::size_t carried = 0;  // a run byte whose value byte is in the next chunk
  std::int32_t n = 0;
  while (n < pixelCount && streamLeft > 0) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uintmax_t>(chunk.size() - carried, streamLeft));
    const std::streamsize got = file.sgetn(reinterpret_cast<char*>(chunk.data() + carried),
                                           static_cast<std::streamsize>(want));
    if (got <= 0) {
      break;
    }
    streamLeft -= static_cast<std::uintmax_t>(got);
    const std::uint8_t* cursor = chunk.data();
    const std::uint8_t* end = chunk.data() + carried + static_cast<std::size_t>(got);
    DecodeSome(cursor, end, pixels, n, pixelCount);
    carried = static_cast<std::size_t>(end - cursor);
    if (carried > 0) {
      chunk[0] = *cursor;
    }
  }
  return n == pixelCount ? PcxResult::Ok : PcxResult::StreamEnded;
}
