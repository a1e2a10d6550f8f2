#include "tools/png_picture.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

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

// One decoded row, expanded to RGB or RGBA (`channels`) of 8 or 16 bits (`bitDepth`), as
// `width` luminance bytes into `out`.
void RowToGrey(const std::uint8_t* sample, png_uint_32 width, int channels, int bitDepth,
               std::uint8_t* out) {
  const bool wide = bitDepth == 16;
  const std::uint64_t maximum = wide ? 65535 : 255;
  const std::size_t sampleBytes = wide ? 2 : 1;
  const auto next = [&] {
    const std::uint64_t value = wide ? (std::uint64_t{sample[0]} << 8) | sample[1] : sample[0];
    sample += sampleBytes;
    return value;
  };
  for (png_uint_32 x = 0; x < width; ++x) {
    const std::uint64_t red = next();
    const std::uint64_t green = next();
    const std::uint64_t blue = next();
    const std::uint64_t alpha = channels == 4 ? next() : maximum;
    out[x] = Luminance(red, green, blue, alpha, maximum);
  }
}

// The largest side libpng is let read: a wider or taller picture is refused before libpng
// sees it, with the reason in words.
constexpr png_uint_32 kMaxPictureSide = 65535;

// Why a picture of this size is not read, or empty when it is.
std::string SizeRefusal(png_uint_32 width, png_uint_32 height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    return size + " is more than this tool reads (at most " + std::to_string(kMaxPictureSide) +
           " pixels a side)";
  }
  if (static_cast<unsigned long long>(width) * height > kMaxPicturePixels) {
    return size + " is more than this tool reads (" +
           std::to_string(kMaxPicturePixels / 1'000'000) + " million pixels)";
  }
  return {};
}

// The memory a picture needs while it is read, in bytes: the grey picture, and the decoded
// rows, all of them for an interlaced picture (its passes fill each row several times), one
// otherwise.
struct ReadBuffers {
  std::vector<std::uint8_t>& rows;
  std::vector<png_bytep>& rowPointers;
  GreyPicture& picture;
  unsigned long long neededBytes = 0;
  bool outOfMemory = false;
};

bool Allocate(ReadBuffers& buffers, std::size_t rowBytes, png_uint_32 width, png_uint_32 height,
              bool interlaced) {
  const std::size_t decodedRows = interlaced ? height : 1;
  buffers.neededBytes = static_cast<unsigned long long>(rowBytes) * decodedRows +
                        static_cast<unsigned long long>(width) * height +
                        (interlaced ? sizeof(png_bytep) * height : 0);
  try {
    buffers.rows.resize(rowBytes * decodedRows);
    buffers.rowPointers.resize(interlaced ? height : 0);
    buffers.picture.pixels.resize(static_cast<std::size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    buffers.outOfMemory = true;
    return false;
  }
  return true;
}

// Reads the picture into `buffers`, row by row where it is not interlaced. Everything between
// setjmp and the last libpng call lives in this function, with no object of its own that has a
// destructor, so a longjmp skips nothing.
bool ReadPngOrJump(std::FILE* file, ReadBuffers& buffers, PngErrorContext& context) {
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
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (static_cast<unsigned long long>(width) * height > kMaxPicturePixels) {
    // Where the header was not where it must be, and was not looked at before.
    std::snprintf(context.message, sizeof context.message, "the picture is too large");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  // Palette to RGB, grey of 1, 2 or 4 bits to 8, a transparent colour to alpha; then grey to
  // RGB, so that every picture reaches the luminance as RGB or RGBA.
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  if (!Allocate(buffers, rowBytes, width, height, interlaced)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  GreyPicture& picture = buffers.picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  if (interlaced) {
    for (png_uint_32 y = 0; y < height; ++y) {
      buffers.rowPointers[y] = buffers.rows.data() + y * rowBytes;
    }
    for (int pass = 0; pass < passes; ++pass) {
      png_read_rows(png, buffers.rowPointers.data(), nullptr, height);
    }
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    std::uint8_t* row = buffers.rows.data() + (interlaced ? y * rowBytes : 0);
    if (!interlaced) {
      png_read_row(png, row, nullptr);
    }
    RowToGrey(row, width, channels, bitDepth, picture.pixels.data() + std::size_t{width} * y);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The picture's size as its header gives it, before libpng reads it: false if the file is too
// short to hold one.
bool HeaderSize(std::FILE* file, png_uint_32& width, png_uint_32& height) {
  png_byte header[24] = {};
  if (std::fread(header, 1, sizeof header, file) != sizeof header) {
    return false;
  }
  const auto word = [&](int at) {
    return png_uint_32{header[at]} << 24 | png_uint_32{header[at + 1]} << 16 |
           png_uint_32{header[at + 2]} << 8 | header[at + 3];
  };
  width = word(16);
  height = word(20);
  return std::memcmp(header + 12, "IHDR", 4) == 0;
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
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  if (HeaderSize(file, width, height)) {
    if (const std::string refusal = SizeRefusal(width, height); !refusal.empty()) {
      std::fclose(file);
      error = "cannot read " + name + ": " + refusal;
      return false;
    }
  }
  std::rewind(file);

  std::vector<std::uint8_t> rows;
  std::vector<png_bytep> rowPointers;
  ReadBuffers buffers{rows, rowPointers, picture};
  PngErrorContext context{};
  const bool read = ReadPngOrJump(file, buffers, context);
  const bool endedEarly = std::feof(file) != 0;
  std::fclose(file);
  if (buffers.outOfMemory) {
    picture = GreyPicture{};
    constexpr unsigned long long kMegabyte = 1024 * 1024;
    error = "not enough memory to read " + name + " (it needs about " +
            std::to_string((buffers.neededBytes + kMegabyte - 1) / kMegabyte) + " MB)";
    return false;
  }
  if (!read) {
    picture = GreyPicture{};
    error = "cannot read " + name + ": " +
            (endedEarly ? std::string("the file ends before the picture does")
                        : std::string("PNG decoder: ") + context.message);
    return false;
  }
  return true;
}
