#include "tools/app_icon.h"

#include <algorithm>
#include <cmath>

#include "effect/effect_state.h"
#include "effect/lighting_palette.h"
#include "tools/effect_images.h"

namespace {

// The square of the frame the icon shows: centred on the screen, where the light sits when it
// is centred too, wide enough for the ripples around the middle of the relief.
constexpr int kCropSide = 360;
constexpr int kCropLeft = (kScreenWidth - kCropSide) / 2;
constexpr int kCropTop = (kScreenHeight - kCropSide) / 2;
// Each icon pixel is sampled on a grid this fine for the disc's edge.
constexpr int kEdgeSamples = 4;

// The frame with the light image centred on the screen, in the ramp's colours.
std::vector<PaletteEntry> CentredFrame() {
  static EffectState effect;
  const std::vector<std::uint8_t> relief = MakeReliefImage();
  const std::vector<std::uint8_t> light = MakeLightImage();
  std::copy(relief.begin(), relief.end(), effect.ReliefMap.begin());
  std::copy(light.begin(), light.end(), effect.LightSprite.begin());
  PrepareEffect(effect);
  // One step before the centre, so the step lands on it.
  effect.spriteX = (kScreenWidth - kSpriteWidth) / 2 - 10;
  effect.spriteY = (kScreenHeight - kSpriteHeight) / 2 - 5;
  StepEffect(effect);
  PaletteEntry ramp[kPaletteSize];
  BuildLightingPalette(ramp);
  std::vector<PaletteEntry> colours(kScreenPixels);
  for (int i = 0; i < kScreenPixels; ++i) {
    colours[static_cast<std::size_t>(i)] = ramp[effect.FrameBuffer[static_cast<std::size_t>(i)]];
  }
  return colours;
}

// How much of icon pixel (x, y) lies inside the disc that fills the icon, 0 to 1.
double DiscCover(int x, int y, int size) {
  const double radius = size / 2.0;
  int inside = 0;
  for (int sy = 0; sy < kEdgeSamples; ++sy) {
    for (int sx = 0; sx < kEdgeSamples; ++sx) {
      const double dx = x + (sx + 0.5) / kEdgeSamples - radius;
      const double dy = y + (sy + 0.5) / kEdgeSamples - radius;
      inside += dx * dx + dy * dy <= radius * radius ? 1 : 0;
    }
  }
  return static_cast<double>(inside) / (kEdgeSamples * kEdgeSamples);
}

// The small mark's colours, from the effect's ramp: its dark end for the disc, its brightest
// orange for the rim and the light's edge, and the highlight, near white, at the light's heart.
struct Colour {
  double red, green, blue;
};
constexpr Colour kMarkDisc = {44, 20, 4};
constexpr Colour kMarkRim = {190, 100, 28};
constexpr Colour kMarkGlow = {230, 128, 36};
constexpr Colour kMarkHeart = {255, 244, 200};

Colour Mix(const Colour& a, const Colour& b, double t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
          a.blue + (b.blue - a.blue) * t};
}

double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// The mark's colour at (u, v), the icon's square taken as 0 to 1 across: a dark disc with a
// bright rim, and a round light a little above and left of the middle, white at its heart and
// orange at its edge, with an embossed shadow on its lower right.
Colour MarkColour(double u, double v, double pixel) {
  const double fromMiddle = std::hypot(u - 0.5, v - 0.5);
  // The rim: at least a pixel wide, so the disc stands out on a dark panel.
  const double rimWidth = std::max(pixel, 0.06);
  Colour colour =
      Mix(kMarkDisc, kMarkRim,
          SmoothStep(0.5 - rimWidth - pixel / 2, 0.5 - rimWidth + pixel / 2, fromMiddle));
  const double fromLight = std::hypot(u - 0.45, v - 0.43);
  const double shadow = std::hypot(u - 0.5, v - 0.49);
  // The shadow below and right of the light, as the relief would cast it.
  colour = Mix(colour, Colour{12, 5, 1}, 0.7 * (1 - SmoothStep(0.24, 0.30, shadow)));
  colour = Mix(colour, kMarkGlow, 1 - SmoothStep(0.26 - pixel / 2, 0.26 + pixel / 2, fromLight));
  colour = Mix(colour, kMarkHeart, 1 - SmoothStep(0.06, 0.19, fromLight));
  return colour;
}

// The small mark, drawn for icons of up to kLargestMark pixels, where the effect's own frame
// shrinks to a dark blur: each pixel the mean of a grid of samples.
void DrawMark(IconPicture& icon) {
  const int size = icon.size;
  const double pixel = 1.0 / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Colour sum{0, 0, 0};
      for (int sy = 0; sy < kEdgeSamples; ++sy) {
        for (int sx = 0; sx < kEdgeSamples; ++sx) {
          const Colour c = MarkColour((x + (sx + 0.5) / kEdgeSamples) * pixel,
                                      (y + (sy + 0.5) / kEdgeSamples) * pixel, pixel);
          sum = {sum.red + c.red, sum.green + c.green, sum.blue + c.blue};
        }
      }
      constexpr double kSamples = kEdgeSamples * kEdgeSamples;
      std::uint8_t* out = &icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      out[0] = static_cast<std::uint8_t>(std::lround(sum.red / kSamples));
      out[1] = static_cast<std::uint8_t>(std::lround(sum.green / kSamples));
      out[2] = static_cast<std::uint8_t>(std::lround(sum.blue / kSamples));
      out[3] = static_cast<std::uint8_t>(std::lround(255 * DiscCover(x, y, size)));
    }
  }
}

}  // namespace

IconPicture MakeAppIcon(int size) {
  IconPicture icon;
  if (size < 1 || size > 1024) {
    return icon;
  }
  icon.size = size;
  icon.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
  if (size <= kLargestMark) {
    DrawMark(icon);
    return icon;
  }
  const std::vector<PaletteEntry> frame = CentredFrame();
  const double step = static_cast<double>(kCropSide) / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The frame pixels under this icon pixel, each weighed by how much of it is covered.
      double sum[3] = {0, 0, 0};
      double weight = 0;
      const double left = x * step, right = left + step, top = y * step, bottom = top + step;
      for (int fy = static_cast<int>(top); fy < static_cast<int>(std::ceil(bottom)); ++fy) {
        const double h = std::min<double>(fy + 1, bottom) - std::max<double>(fy, top);
        for (int fx = static_cast<int>(left); fx < static_cast<int>(std::ceil(right)); ++fx) {
          const double w = (std::min<double>(fx + 1, right) - std::max<double>(fx, left)) * h;
          const PaletteEntry& c =
              frame[static_cast<std::size_t>(kCropTop + fy) * kScreenWidth + kCropLeft + fx];
          sum[0] += w * c.red;
          sum[1] += w * c.green;
          sum[2] += w * c.blue;
          weight += w;
        }
      }
      std::uint8_t* pixel = &icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] = static_cast<std::uint8_t>(std::lround(sum[channel] / weight));
      }
      pixel[3] = static_cast<std::uint8_t>(std::lround(255 * DiscCover(x, y, size)));
    }
  }
  return icon;
}
