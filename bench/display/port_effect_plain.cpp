// The careful port showing its own plain effect, written from the program's description alone,
// as a user's real alternative would be.
#include "plain_effect.h"
#include "port_effect.h"

namespace {

// Static: the effect's images are too large for the stack.
plain::Effect effect;

}  // namespace

const char* PortEffectName() {
  return "its own plain effect";
}

bool StartPortEffect(std::string& why) {
  return plain::Start(effect, "", why);
}

const std::uint8_t* StepPortEffect() {
  plain::Step(effect);
  return effect.frame.data();
}

std::array<std::array<std::uint8_t, 3>, 256> PortColours() {
  return plain::LightingRamp();
}
