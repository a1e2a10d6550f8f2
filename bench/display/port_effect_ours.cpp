// The careful port showing our own effect, so that it measures the presentation alone.
#include "effect/effect_state.h"
#include "effect/lighting_palette.h"
#include "port_effect.h"

const char* PortEffectName() {
  return "our effect";
}

// Sets `why` only on failure; this must have succeeded before StepPortEffect is called.
bool StartPortEffect(std::string& why) {
  const EffectStartResult started = StartEffect();
  if (!started.ok()) {
    why = DescribeStartFailure(started);
  }
  return started.ok();
}

// The pointer leads into the shared effect's own buffer, which the next call draws over, so a
// caller that compares frames must keep a copy.
const std::uint8_t* StepPortEffect() {
  StepEffect();
  return theEffect.FrameBuffer.data();
}

std::array<std::array<std::uint8_t, 3>, 256> PortColours() {
  PaletteEntry ramp[kPaletteSize];
  BuildLightingPalette(ramp);
  std::array<std::array<std::uint8_t, 3>, 256> colours{};
  for (int i = 0; i < kPaletteSize; ++i) {
    colours[i] = {ramp[i].red, ramp[i].green, ramp[i].blue};
  }
  return colours;
}
