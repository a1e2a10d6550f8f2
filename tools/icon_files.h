// The icon's files: a PNG for each size of a desktop's icon theme, and a Windows .ico that
// holds several sizes, each stored as a PNG (as Windows has read them since Vista).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/app_icon.h"

// `icon` as the bytes of an 8-bit RGBA PNG; empty with `error` set if libpng fails.
std::vector<std::uint8_t> EncodeIconPng(const IconPicture& icon, std::string& error);

// An .ico file holding `images` (PNG bytes), whose sizes are `sizes` (1 to 256), in that order.
std::vector<std::uint8_t> EncodeIco(const std::vector<std::vector<std::uint8_t>>& images,
                                    const std::vector<int>& sizes);
