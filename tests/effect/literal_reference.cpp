/*
 * Moves, pastes and renders with one bounds test per pixel and no shortcuts, giving the tests a
 * result to compare against.
 */
#include "literal_reference.h"

namespace literal {

void ComposeLightField(EffectState& state) {
  for (int p = 0; p < kScreenPixels; ++p) {
    state.LightField[p] = 0;
  }
  for (int r = 0; r < kSpriteHeight; ++r) {
    for (int i = 0; i < kSpriteWidth; ++i) {
      const int x = state.spriteX + i;
      const int y = state.spriteY + r;
      if (x >= 1 && x <= 639 && y >= 2 && y <= 479) {
        state.LightField[y * 640 + x] = state.LightSprite[r * 400 + i];
      }
    }
  }
}

void RenderRelief(const std::uint8_t* relief, const std::uint8_t* lightField, std::int32_t centreX,
                  std::int32_t centreY, std::uint8_t* frame) {
  // Rows 0 and 479 are left as they were: the first pixel of row 0 would read relief[-1].
  for (int y = 1; y <= 478; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int p = y * 640 + x;
      const int left = relief[p - 1];
      const int right = relief[p + 1];
      // The shift rounds down: (0 - 255) >> 1 is -128, where dividing by 2 gives -127.
      const int delta = (left - right) >> 1;
      const int l = (y - 1 + 240 - centreY) * 640 + (x + 1 + 320 - centreX) + delta;
      frame[p] = (l >= 0 && l < 307200) ? lightField[l] : 0;
    }
  }
}

void StepEffect(EffectState& state) {
  state.spriteX += 10 * state.stepX;
  state.spriteY += 5 * state.stepY;
  // The limit is tested after the move, and the next move leads back inside, so the step turns
  // once.
  if (state.spriteX > 440) {
    state.stepX = -state.stepX;
    state.spriteX = 441;
  }
  if (state.spriteX < -200) {
    state.stepX = -state.stepX;
    state.spriteX = -200;
  }
  if (state.spriteY > 330) {
    state.stepY = -state.stepY;
    state.spriteY = 331;
  }
  if (state.spriteY < -150) {
    state.stepY = -state.stepY;
    state.spriteY = -150;
  }
  // Without the qualifier, argument-dependent lookup would also consider a global
  // ComposeLightField taking EffectState.
  literal::ComposeLightField(state);
  literal::RenderRelief(state.ReliefMap.data(), state.LightField.data(), state.centreX,
                        state.centreY, state.FrameBuffer.data());
}

}  // namespace literal
