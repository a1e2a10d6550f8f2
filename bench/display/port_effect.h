// The effect the careful port shows, behind the few calls the port makes: our own effect
// (port_effect_ours.cpp) or the port's own plain one (port_effect_plain.cpp), one linked into
// each build of the port.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// How the port's effect is described when it starts ("our effect", ...).
const char* PortEffectName();

// Reads the two images from the current directory and readies the effect; false, with why in
// `why`, where they cannot be read.
bool StartPortEffect(std::string& why);

// Advances the effect one frame and gives its picture: 640 x 480 palette indices, row-major.
const std::uint8_t* StepPortEffect();

// The 256 colours the indices stand for, red, green and blue.
std::array<std::array<std::uint8_t, 3>, 256> PortColours();
