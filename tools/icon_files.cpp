/*
 * Encodes icon pictures as PNG in memory and packs encoded images into one ICO file. For a PNG,
 * libpng hands its output piece by piece to a callback that appends it to a vector. The ICO is
 * laid out as a directory, one entry an image, then the image bytes, so every offset is worked out
 * before any image is copied.
 */
#include "tools/icon_files.h"

#include <png.h>

#include "tools/png_errors.h"

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

void FlushNothing(png_structp) {}

void PutLittle16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Low half first: 0x00010203 becomes 03 02 01 00.
void PutLittle32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutLittle16(out, value & 0xFFFF);
  PutLittle16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> EncodeIconPng(const IconPicture& icon, std::string& error) {
  std::vector<std::uint8_t> bytes;
  PngErrorContext context{};
  const auto side = static_cast<png_uint_32>(icon.size);
  const PngPicture picture{
      side, side, PNG_COLOR_TYPE_RGBA, nullptr, icon.rgba.data(), std::size_t{side} * 4};
  // The size is tested first, so a zero or negative one never reaches the encoder. On failure the
  // partial output is dropped, and an empty result signals the error.
  if (icon.size <= 0 || !WritePng(picture, &bytes, AppendBytes, FlushNothing, context)) {
    error = std::string("PNG encoder: ") + (icon.size <= 0 ? "no picture" : context.message);
    bytes.clear();
  }
  return bytes;
}

// `sizes` runs parallel to `images` and needs at least as many elements.
std::vector<std::uint8_t> EncodeIco(const std::vector<std::vector<std::uint8_t>>& images,
                                    const std::vector<int>& sizes) {
  constexpr std::uint32_t kDirectoryBytes = 6, kEntryBytes = 16;
  std::vector<std::uint8_t> out;
  PutLittle16(out, 0);  // reserved
  PutLittle16(out, 1);  // an icon, not a cursor
  PutLittle16(out, static_cast<unsigned>(images.size()));
  // Images of 100 and 200 bytes start at 6 + 2 * 16 = 38 and at 138.
  auto offset = static_cast<std::uint32_t>(kDirectoryBytes + kEntryBytes * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // 256 is written as 0, the one size a byte cannot hold.
    const auto side = static_cast<std::uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]);
    out.push_back(side);
    out.push_back(side);
    out.push_back(0);      // no palette
    out.push_back(0);      // reserved
    PutLittle16(out, 1);   // colour planes
    PutLittle16(out, 32);  // bits a pixel
    PutLittle32(out, static_cast<std::uint32_t>(images[i].size()));
    PutLittle32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  // Must keep the order of the entries, whose offsets assume it.
  for (const std::vector<std::uint8_t>& image : images) {
    out.insert(out.end(), image.begin(), image.end());
  }
  return out;
}
