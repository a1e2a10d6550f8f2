// Writes 8-bit images as standard 256-colour PCX files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effect/lighting_palette.h"

// The bytes of a 256-colour PCX file: a version 5 header, the run-length coded rows (runs never
// cross a row end, as other readers expect), the 0x0C marker and `palette` as 768 RGB bytes.
std::vector<std::uint8_t> EncodePcx(const std::uint8_t* pixels, int width, int height,
                                    const PaletteEntry* palette);

// Writes `bytes` to `path`; false when the file cannot be written whole.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
