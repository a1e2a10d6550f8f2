#include "tools/effect_images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "effect/effect_state.h"

namespace {

// 5 x 7 letter shapes for the name, one string a row, '#' raised.
struct Glyph {
  char letter;
  std::array<std::string_view, 7> rows;
};

constexpr std::array<Glyph, 7> kGlyphs{{
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
}};

const Glyph& GlyphFor(char letter) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.letter == letter) {
      return glyph;
    }
  }
  return kGlyphs[0];
}

// Repeated box blurs turn a hard mask into a smooth bevel.
void BoxBlur(std::vector<double>& image, int width, int height, int radius) {
  std::vector<double> pass(image.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        sum += image[y * width + std::clamp(x + k, 0, width - 1)];
      }
      pass[y * width + x] = sum / (2 * radius + 1);
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        sum += pass[std::clamp(y + k, 0, height - 1) * width + x];
      }
      image[y * width + x] = sum / (2 * radius + 1);
    }
  }
}

std::vector<double> LetteringMask() {
  constexpr std::string_view kName = "QUILLMERE";
  constexpr int kCell = 11;
  constexpr int kAdvance = 6 * kCell;
  const int textWidth = static_cast<int>(kName.size()) * kAdvance - kCell;
  const int left = (kScreenWidth - textWidth) / 2;
  const int top = (kScreenHeight - 7 * kCell) / 2;

  std::vector<double> mask(kScreenPixels, 0.0);
  for (std::size_t i = 0; i < kName.size(); ++i) {
    const Glyph& glyph = GlyphFor(kName[i]);
    for (int gy = 0; gy < 7; ++gy) {
      for (int gx = 0; gx < 5; ++gx) {
        if (glyph.rows[gy][gx] != '#') {
          continue;
        }
        for (int y = 0; y < kCell; ++y) {
          for (int x = 0; x < kCell; ++x) {
            const int px = left + static_cast<int>(i) * kAdvance + gx * kCell + x;
            const int py = top + gy * kCell + y;
            mask[py * kScreenWidth + px] = 1.0;
          }
        }
      }
    }
  }
  BoxBlur(mask, kScreenWidth, kScreenHeight, 2);
  BoxBlur(mask, kScreenWidth, kScreenHeight, 2);
  return mask;
}

}  // namespace

std::vector<std::uint8_t> MakeReliefImage() {
  const std::vector<double> letters = LetteringMask();
  struct Dome {
    double x, y, radius;
  };
  constexpr std::array<Dome, 6> kDomes{{
      {90, 90, 60},
      {550, 95, 70},
      {110, 395, 75},
      {530, 390, 62},
      {320, 80, 38},
      {320, 405, 42},
  }};

  std::vector<std::uint8_t> relief(kScreenPixels);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Ripples spreading from the middle, and a slow diagonal swell.
      const double r = std::hypot(x - 320.0, y - 240.0);
      double height = 100 + 55 * std::sin(r / 5.0) + 20 * std::sin((x + 0.6 * y) / 17.0);
      for (const Dome& dome : kDomes) {
        const double d = std::hypot(x - dome.x, y - dome.y) / dome.radius;
        if (d < 1) {
          height += 120 * std::sqrt(1 - d * d);
        }
      }
      // Lettering stands proud of everything else, with a smooth bevel.
      const double l = letters[y * kScreenWidth + x];
      height = height * (1 - l) + 255 * l;
      relief[y * kScreenWidth + x] =
          static_cast<std::uint8_t>(std::clamp(std::lround(height), 0L, 255L));
    }
  }
  return relief;
}

std::vector<std::uint8_t> MakeLightImage() {
  std::vector<std::uint8_t> light(kSpritePixels);
  const double halfWidth = kSpriteWidth / 2.0;
  const double halfHeight = kSpriteHeight / 2.0;
  for (int y = 0; y < kSpriteHeight; ++y) {
    for (int x = 0; x < kSpriteWidth; ++x) {
      // Distance from the middle, 1 at the middle of each edge.
      const double dx = (x + 0.5 - halfWidth) / halfWidth;
      const double dy = (y + 0.5 - halfHeight) / halfHeight;
      const double r2 = std::min(1.0, dx * dx + dy * dy);
      const double glow = std::pow(1 - r2, 3.0);
      const bool edge = x == 0 || y == 0 || x == kSpriteWidth - 1 || y == kSpriteHeight - 1;
      light[y * kSpriteWidth + x] = edge ? 0 : static_cast<std::uint8_t>(std::lround(255 * glow));
    }
  }
  return light;
}
