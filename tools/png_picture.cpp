#include "tools/png_picture.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "tools/png_errors.h"

namespace {

// Y x alpha for one pixel of 0..maximum channels, scaled to 0..255 and rounded half up, in
// integers so that every machine gives the same byte. Grey (R = G = B) gives the grey itself.
std::uint8_t Luminance(std::uint64_t red, std::uint64_t green, std::uint64_t blue,
                       std::uint64_t alpha, std::uint64_t maximum) {
  const std::uint64_t numerator = (299 * red + 587 * green + 114 * blue) * alpha * 255;
  const std::uint64_t denominator = 1000 * maximum * maximum;
  return static_cast<std::uint8_t>((2 * numerator + denominator) / (2 * denominator));
}

// The decoded rows, expanded to RGB or RGBA of 8 or 16 bits, land in `rows`, sized here once
// the header is known. Everything between setjmp and the last libpng call lives in this
// function, with no object of its own that has a destructor, so a longjmp skips nothing.
bool ReadPngOrJump(std::FILE* file, std::vector<std::uint8_t>& rows,
                   std::vector<png_bytep>& rowPointers, png_uint_32& width, png_uint_32& height,
                   int& channels, int& bitDepth, PngErrorContext& context) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, KeepPngError, IgnorePngWarning);
  if (png == nullptr) {
    std::snprintf(context.message, sizeof context.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(context.message, sizeof context.message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_user_limits(png, 65535, 65535);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (static_cast<unsigned long long>(width) * height > kMaxPicturePixels) {
    std::snprintf(context.message, sizeof context.message,
                  "%lu x %lu pixels is more than this tool reads (%ld million pixels)",
                  static_cast<unsigned long>(width), static_cast<unsigned long>(height),
                  kMaxPicturePixels / 1'000'000);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Palette to RGB, grey of 1, 2 or 4 bits to 8, a transparent colour to alpha; then grey to
  // RGB, so that every picture reaches the luminance as RGB or RGBA.
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  channels = png_get_channels(png, info);
  bitDepth = png_get_bit_depth(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  rows.resize(rowBytes * height);
  rowPointers.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    rowPointers[y] = rows.data() + y * rowBytes;
  }
  png_read_image(png, rowPointers.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool ReadPngLuminance(const std::string& path, GreyPicture& picture, std::string& error) {
  const std::string name = "'" + path + "'";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  png_byte signature[8] = {};
  const std::size_t signatureBytes = std::fread(signature, 1, sizeof signature, file);
  if (signatureBytes != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
    std::fclose(file);
    error = name + " is not a PNG file";
    return false;
  }
  std::rewind(file);

  std::vector<std::uint8_t> rows;
  std::vector<png_bytep> rowPointers;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int channels = 0;
  int bitDepth = 0;
  PngErrorContext context{};
  const bool read =
      ReadPngOrJump(file, rows, rowPointers, width, height, channels, bitDepth, context);
  const bool endedEarly = std::feof(file) != 0;
  std::fclose(file);
  if (!read) {
    error = "cannot read " + name + ": " +
            (endedEarly ? std::string("the file ends before the picture does")
                        : std::string("PNG decoder: ") + context.message);
    return false;
  }

  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  const bool wide = bitDepth == 16;
  const std::uint64_t maximum = wide ? 65535 : 255;
  const std::size_t sampleBytes = wide ? 2 : 1;
  const std::uint8_t* sample = rows.data();
  const auto next = [&] {
    const std::uint64_t value = wide ? (std::uint64_t{sample[0]} << 8) | sample[1] : sample[0];
    sample += sampleBytes;
    return value;
  };
  for (std::uint8_t& pixel : picture.pixels) {
    const std::uint64_t red = next();
    const std::uint64_t green = next();
    const std::uint64_t blue = next();
    const std::uint64_t alpha = channels == 4 ? next() : maximum;
    pixel = Luminance(red, green, blue, alpha, maximum);
  }
  return true;
}
