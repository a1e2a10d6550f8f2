// The plain PCX decoder: the run-length rules written out byte by byte, as a reader of their
// description would write them, with nothing made fast. The effect's reader is held to it by
// the tests and fuzzers, the benchmark measures against it, and the image checker decodes
// other people's files with it.
#pragma once

#include <cstdint>
#include <vector>

#include "effect/pcx_reader.h"

// Decodes `stream` into `pixels` (resized to pixelCount; pixels not made are 0xA5): a byte
// below 0xC0 is one pixel, any other repeats the next byte (byte AND 63) times, a run is cut
// at pixelCount. Returns the pixels made.
std::int32_t PlainDecodePcx(const std::vector<std::uint8_t>& stream, std::int32_t pixelCount,
                            std::vector<std::uint8_t>& pixels);

// Reads a regular file as the effect's reader does, one getc at a time: the last 768 bytes
// into `paletteBytes`, then the stream from offset 128 up to the palette into
// `pixels[0, pixelCount)`. Same results as LoadPcxImage.
PcxResult PlainLoadPcxImage(const char* fileName, std::uint8_t* pixels, std::uint8_t* paletteBytes,
                            std::int32_t pixelCount);
