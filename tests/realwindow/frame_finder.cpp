// Each pixel of a frame shows one byte of the light field, chosen by the relief alone, and that
// byte is the light image's, or 0, by where the light image lies. So a pixel can be worked out
// for any frame in a few steps, and moving the light image along its path costs nothing.
#include "frame_finder.h"

#include <algorithm>

namespace {

// The pixels tried before a frame is made whole: most are where the picture is lit, which few
// places of the light image light; the rest are dark ones, which most places would light.
constexpr int kLitSamples = 48;
constexpr int kDarkSamples = 16;

// Up to `count` of `from`, spread evenly through it, appended to `samples`.
void Spread(const std::vector<int>& from, int count, std::vector<int>& samples) {
  const std::size_t n = from.size();
  const std::size_t taken = std::min<std::size_t>(n, static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < taken; ++i) {
    samples.push_back(from[i * n / taken]);
  }
}

}  // namespace

FrameFinder::FrameFinder() : effect_(std::make_unique<EffectState>()) {}

bool FrameFinder::Start(const std::string& imageDir, std::string& why) {
  const EffectStartResult start = StartEffect(*effect_, imageDir);
  if (!start.ok()) {
    why = DescribeStartFailure(start);
    return false;
  }
  startX_ = effect_->spriteX;
  startY_ = effect_->spriteY;
  startStepX_ = effect_->stepX;
  startStepY_ = effect_->stepY;
  // Rows 1..478 read the field at p - 639 plus the slope (the lookup centre is the screen's
  // centre); rows 0 and 479 are never drawn and stay 0.
  lookup_.assign(kScreenPixels, -1);
  for (int p = kScreenWidth; p < kScreenPixels - kScreenWidth; ++p) {
    const int l = p - (kScreenWidth - 1) + effect_->ReliefSlopes.slope[p];
    if (l >= 0 && l < kScreenPixels) {
      lookup_[p] = l;
    }
  }
  return true;
}

int FrameFinder::PixelAt(int p, int x, int y) const {
  const int l = lookup_[p];
  if (l < 0) {
    return 0;
  }
  // The light image is pasted from column 1 and row 2 of the field on.
  const int column = l % kScreenWidth;
  const int row = l / kScreenWidth;
  const int u = column - x;
  const int v = row - y;
  if (column < 1 || row < 2 || u < 0 || u >= kSpriteWidth || v < 0 || v >= kSpriteHeight) {
    return 0;
  }
  return effect_->LightSprite[static_cast<std::size_t>(v * kSpriteWidth + u)];
}

int FrameFinder::Find(const std::uint32_t* page, const std::uint32_t* ramp, int lastFrame) {
  std::vector<int> lit;
  std::vector<int> dark;
  for (int p = 0; p < kScreenPixels; ++p) {
    (page[p] == ramp[0] ? dark : lit).push_back(p);
  }
  std::vector<int> samples;
  Spread(lit, kLitSamples, samples);
  Spread(dark, kDarkSamples, samples);

  EffectState& effect = *effect_;
  effect.spriteX = startX_;
  effect.spriteY = startY_;
  effect.stepX = startStepX_;
  effect.stepY = startStepY_;
  const int last = std::min(lastFrame, kFramesInPath);
  for (int frame = 1; frame <= last; ++frame) {
    MoveLightSprite(effect);
    const bool samplesMatch = std::all_of(samples.begin(), samples.end(), [&](int p) {
      return ramp[PixelAt(p, effect.spriteX, effect.spriteY)] == page[p];
    });
    if (!samplesMatch) {
      continue;
    }
    ComposeLightField(effect);
    RenderReliefFromSlopes(effect.ReliefSlopes, effect.LightField.data(), effect.LitRows.data(),
                           effect.centreX, effect.centreY, effect.FrameBuffer.data());
    const std::uint8_t* made = effect.FrameBuffer.data();
    bool same = true;
    for (int p = 0; p < kScreenPixels && same; ++p) {
      same = ramp[made[p]] == page[p];
    }
    if (same) {
      return frame;
    }
  }
  return 0;
}
