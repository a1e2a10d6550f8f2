// The checks behind the PCX fuzzers: each takes one fuzzer input, runs the reader on it with
// buffers of exactly the size asked for (so AddressSanitizer sees a stray byte) and compares
// the result with the plain byte-by-byte decoder (tools/plain_pcx_decoder.h). They report a
// fault by returning its description; "" means the reader did what it should.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Control bytes at the front of every input, read little-endian; the rest is the payload.
// Pixel counts taken from them lie in 1..kMaxFuzzPixels.
inline constexpr int kMaxFuzzPixels = 4096;
// Stream inputs: two bytes of pixel count, then the run-length stream itself.
inline constexpr std::size_t kStreamControlBytes = 2;
// File inputs: a layout byte and two bytes of pixel count, then the whole file.
inline constexpr std::size_t kFileControlBytes = 3;
// A layout byte with this bit set pads the stream so the payload's stream starts a few bytes
// before the reader's 64 KiB chunk boundary, where a run's two bytes may be split.
inline constexpr std::uint8_t kPadAcrossChunk = 0x80;

// DecodePcxStream on a stream copied into its own exactly sized heap block, into an exactly
// sized pixel block; checks the count made and the pixels made.
std::string CheckStreamInput(const std::uint8_t* data, std::size_t size);

// Writes the file the input describes to `scratchPath` and reads it with LoadPcxImage into
// exactly sized pixel and palette blocks; checks the result, the pixels and the palette.
std::string CheckFileInput(const std::uint8_t* data, std::size_t size, const char* scratchPath);

// An input for CheckStreamInput: `pixelCount` (1..kMaxFuzzPixels) and the stream.
std::vector<std::uint8_t> StreamInput(int pixelCount, const std::vector<std::uint8_t>& stream);
// An input for CheckFileInput: the layout byte, `pixelCount` and the file's bytes.
std::vector<std::uint8_t> FileInput(std::uint8_t layout, int pixelCount,
                                    const std::vector<std::uint8_t>& file);
