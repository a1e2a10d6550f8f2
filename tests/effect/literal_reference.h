// The effect's steps written plainly, pixel by pixel, as a reader of their description would
// write them. The tests hold the real code to these, and the benchmarks measure against them.
// The plain PCX decoder lives with the PCX writer, in tools/plain_pcx_decoder.h.
#pragma once

#include <cstdint>

#include "effect/effect_state.h"

namespace literal {

// Clear the light field, then copy each light image pixel that lands inside columns 1..639 and
// rows 2..479, testing the bounds for every pixel.
void ComposeLightField(EffectState& state);

// For each pixel of rows 1..478: slope = (left - right) >> 1, and
// L = (y - 1 + 240 - centreY) * 640 + (x + 1 + 320 - centreX) + slope, 0 outside the field.
void RenderRelief(const std::uint8_t* relief, const std::uint8_t* lightField, std::int32_t centreX,
                  std::int32_t centreY, std::uint8_t* frame);

// Move with four bounce tests, compose, render.
void StepEffect(EffectState& state);

}  // namespace literal
