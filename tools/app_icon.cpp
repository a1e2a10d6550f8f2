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

}  // namespace

IconPicture MakeAppIcon(int size) {
  IconPicture icon;
  if (size < 1 || size > 1024) {
    return icon;
  }
  const std::vector<PaletteEntry> frame = CentredFrame();
  icon.size = size;
  icon.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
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
