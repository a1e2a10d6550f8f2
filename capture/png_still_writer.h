// Writes one frame as an indexed-colour PNG through libpng, with the ramp as its palette.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "effect/lighting_palette.h"

// Writes `pixels` (`width` x `height` palette indices, row-major, no gap between rows) to
// `stream`, which stays open and owned by the caller, as an 8-bit paletted PNG whose palette is
// the 256 entries of `palette`. On failure returns false and sets `error`.
bool WriteIndexedPng(std::FILE* stream, const std::uint8_t* pixels, int width, int height,
                     const PaletteEntry* palette, std::string& error);
