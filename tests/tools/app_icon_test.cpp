// The program's icon: a disc of the effect at the large sizes, a mark that reads at a glance at
// the small ones, the same on every run, and an .ico whose directory points at whole PNG images
// of the sizes it names.
#include "tools/app_icon.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/icon_files.h"

namespace {

const std::uint8_t* PixelAt(const IconPicture& icon, int x, int y) {
  return &icon.rgba[(static_cast<std::size_t>(y) * icon.size + x) * 4];
}

// Decodes PNG bytes to RGBA with libpng's own reader; size 0 if they are not a PNG.
IconPicture DecodePng(const std::uint8_t* bytes, std::size_t length) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  IconPicture picture;
  if (png_image_begin_read_from_memory(&image, bytes, length) == 0 || image.width != image.height) {
    png_image_free(&image);
    return picture;
  }
  image.format = PNG_FORMAT_RGBA;
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0) {
    picture.size = static_cast<int>(image.width);
  }
  return picture;
}

std::uint32_t Little(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  }
  return value;
}

double Luma(const std::uint8_t* pixel) {
  return 0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2];
}

TEST(AppIcon, ADiscOfTheLitEffectAtTheLargeSizes) {
  for (const int size : {64, 256}) {
    SCOPED_TRACE(size);
    const IconPicture icon = MakeAppIcon(size);
    ASSERT_EQ(icon.size, size);
    ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size) * size * 4);
    EXPECT_EQ(PixelAt(icon, 0, 0)[3], 0) << "a corner outside the disc is transparent";
    EXPECT_EQ(PixelAt(icon, size - 1, size - 1)[3], 0);
    EXPECT_EQ(PixelAt(icon, size / 2, size / 2)[3], 255) << "the middle is opaque";
    // The light is centred: the middle is the brightest part, warm (red over blue).
    const std::uint8_t* middle = PixelAt(icon, size / 2, size / 2);
    const std::uint8_t* nearEdge = PixelAt(icon, size / 2, size / 16);
    EXPECT_GT(middle[0], nearEdge[0]);
    EXPECT_GT(middle[0], middle[2]);
  }
  EXPECT_EQ(MakeAppIcon(64).rgba, MakeAppIcon(64).rgba) << "the same pixels every time";
  EXPECT_EQ(MakeAppIcon(0).size, 0);
}

// At a title bar's or a menu's size the effect's frame shrinks to a dark blur; the mark there
// is a bright light on a dark disc, ringed by a bright rim that holds it apart from a dark
// panel.
TEST(AppIcon, TheSmallSizesAreABrightLightOnADarkDisc) {
  for (const int size : {16, 22, 24, 32, 48}) {
    SCOPED_TRACE(size);
    const IconPicture icon = MakeAppIcon(size);
    ASSERT_EQ(icon.size, size);
    EXPECT_EQ(PixelAt(icon, 0, 0)[3], 0) << "a corner outside the disc is transparent";
    EXPECT_EQ(PixelAt(icon, size / 2, size / 2)[3], 255) << "the middle is opaque";
    double brightest = 0, darkest = 255;
    int bright = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint8_t* pixel = PixelAt(icon, x, y);
        if (pixel[3] == 255) {
          brightest = std::max(brightest, Luma(pixel));
          darkest = std::min(darkest, Luma(pixel));
          bright += Luma(pixel) >= 180 ? 1 : 0;
        }
      }
    }
    EXPECT_GE(brightest, 230) << "the light's heart is near white";
    EXPECT_LE(darkest, 40) << "the disc around it is dark";
    EXPECT_GE(bright, size * size / 25) << "the light is more than a point";
    // Along the middle row, from the left: the rim, then the dark disc, then the light.
    int rim = 0;
    while (PixelAt(icon, rim, size / 2)[3] < 255) {
      ++rim;
    }
    const std::uint8_t* disc = PixelAt(icon, size / 8 + 2, size * 5 / 8);
    EXPECT_GT(Luma(PixelAt(icon, rim, size / 2)), Luma(disc) + 40) << "the rim stands out";
  }
}

TEST(AppIcon, IcoDirectoryPointsAtEachSizesPng) {
  const std::vector<int> sizes = {16, 32, 256};
  std::vector<std::vector<std::uint8_t>> images;
  for (const int size : sizes) {
    std::string error;
    images.push_back(EncodeIconPng(MakeAppIcon(size), error));
    ASSERT_FALSE(images.back().empty()) << error;
  }
  const std::vector<std::uint8_t> ico = EncodeIco(images, sizes);
  ASSERT_GE(ico.size(), 6u + 16u * sizes.size());
  EXPECT_EQ(Little(ico, 0, 2), 0u);
  EXPECT_EQ(Little(ico, 2, 2), 1u) << "an icon, not a cursor";
  ASSERT_EQ(Little(ico, 4, 2), sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(sizes[i]);
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(ico[entry], sizes[i] == 256 ? 0 : sizes[i]) << "width (0 for 256)";
    EXPECT_EQ(Little(ico, entry + 6, 2), 32u) << "bits a pixel";
    const std::uint32_t length = Little(ico, entry + 8, 4);
    const std::uint32_t offset = Little(ico, entry + 12, 4);
    ASSERT_LE(std::size_t{offset} + length, ico.size());
    const IconPicture decoded = DecodePng(ico.data() + offset, length);
    EXPECT_EQ(decoded.size, sizes[i]);
    EXPECT_EQ(decoded.rgba, MakeAppIcon(sizes[i]).rgba);
  }
}

}  // namespace
