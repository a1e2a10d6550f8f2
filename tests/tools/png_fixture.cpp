/*
 * Writes a picture held as plain samples to a PNG file through libpng, in any of the colour types
 * and bit depths the tests need. The samples are first packed into PNG row bytes, then row
 * pointers into that buffer are handed to libpng, so the buffer must stay alive and unresized
 * until the write ends. A libpng error comes back as a plain false.
 */
#include "png_fixture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// Grey and palette pixels both take the default: one sample, a level or an index.
int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// The picture's rows packed as PNG stores them: big-endian 16-bit samples, small depths packed
// from the high bits.
std::vector<std::uint8_t> PackedRows(const PngPicture& picture, std::size_t& rowBytes) {
  const std::size_t samplesPerRow =
      static_cast<std::size_t>(picture.width) * Channels(picture.colourType);
  // Rounded up to whole bytes: 640 samples of 1 bit take 80 bytes, 5 samples take 1.
  rowBytes = (samplesPerRow * picture.bitDepth + 7) / 8;
  // The rows must start at zero because small depths are ORed in below.
  std::vector<std::uint8_t> rows(rowBytes * picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    std::uint8_t* row = rows.data() + y * rowBytes;
    for (std::size_t i = 0; i < samplesPerRow; ++i) {
      const std::uint16_t sample = picture.samples[y * samplesPerRow + i];
      if (picture.bitDepth == 16) {
        row[2 * i] = static_cast<std::uint8_t>(sample >> 8);
        row[2 * i + 1] = static_cast<std::uint8_t>(sample & 0xFF);
      } else if (picture.bitDepth == 8) {
        row[i] = static_cast<std::uint8_t>(sample);
      } else {
        const std::size_t bit = i * picture.bitDepth;
        // At 4 bits, sample 0 shifts by 4 into the high half and sample 1 by 0 into the low half.
        // A sample too large for its depth would spill into its left neighbour.
        row[bit / 8] |= static_cast<std::uint8_t>(sample << (8 - picture.bitDepth - bit % 8));
      }
    }
  }
  return rows;
}

// libpng reports errors by longjmp, which must not skip destructors, so the vectors belong to the
// caller and the locals here are plain data. The file stays open either way, for the caller to
// close.
bool WriteOrJump(std::FILE* file, const PngPicture& picture, std::vector<png_bytep>& rowPointers) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (picture.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color entries[256];
    const int count = static_cast<int>(picture.paletteRgb.size() / 3);
    for (int i = 0; i < count; ++i) {
      entries[i] = {picture.paletteRgb[3 * i], picture.paletteRgb[3 * i + 1],
                    picture.paletteRgb[3 * i + 2]};
    }
    png_set_PLTE(png, info, entries, count);
    // May be shorter than the palette; entries beyond its end are opaque.
    if (!picture.paletteAlpha.empty()) {
      png_set_tRNS(png, info, picture.paletteAlpha.data(),
                   static_cast<int>(picture.paletteAlpha.size()), nullptr);
    }
  }
  // This writes the header chunks, so the palette and transparency must be set before it.
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const PngPicture& picture) {
  std::size_t rowBytes = 0;
  std::vector<std::uint8_t> rows = PackedRows(picture, rowBytes);
  std::vector<png_bytep> rowPointers(picture.height);
  for (int y = 0; y < picture.height; ++y) {
    rowPointers[y] = rows.data() + y * rowBytes;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = WriteOrJump(file, picture, rowPointers);
  // fclose comes first so that the file is closed even after a failed write; its own result
  // catches data that could not be flushed.
  return std::fclose(file) == 0 && written;
}
