/*
 * Judges one image file twice over: by its header and palette, as a viewer would, and by loading
 * it through PlainLoadPcxImage, as the effect would. FindProblem goes through the possible faults
 * in a fixed order and returns the first as text, with an empty text meaning the file is right.
 * CheckEffectImage turns that into the verdict and adds the command that would make a good file. A
 * file can fail the judgement and still be one the effect starts with, so the two answers are kept
 * apart.
 */
#include "tools/pcx_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "effect/effect_state.h"
#include "effect/lighting_palette.h"
#include "tools/pcx_writer.h"
#include "tools/plain_pcx_decoder.h"

namespace {

struct ImageFacts {
  int width, height;
  const char* option;  // the maker's option that writes it
  const char* levels;  // what each byte stands for
};

ImageFacts FactsOf(EffectImage image) {
  return image == EffectImage::Relief
             ? ImageFacts{kScreenWidth, kScreenHeight, "--relief", "heights"}
             : ImageFacts{kSpriteWidth, kSpriteHeight, "--light", "light levels"};
}

// Words are stored low byte first: 0x7F, 0x02 gives 0x027F = 639. The caller must have at + 1
// within the header.
int Word(const std::uint8_t* header, int at) {
  return header[at] | (header[at + 1] << 8);
}

std::string Size(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Palettes under which a viewer shows each byte as what the effect makes of it: the grey
// ramp, and the effect's own colours (the project's files carry them).
bool PaletteShowsLevels(const std::uint8_t* bytes, bool& greyRamp) {
  // Both tables are compared in one pass over the 768 bytes, three to an entry. A single differing
  // byte rules a table out, so a nearly grey palette does not count as grey.
  PaletteEntry grey[kPaletteSize];
  PaletteEntry lighting[kPaletteSize];
  BuildGreyRamp(grey);
  BuildLightingPalette(lighting);
  bool isGrey = true;
  bool isLighting = true;
  for (int i = 0; i < kPaletteSize; ++i) {
    const std::uint8_t* entry = bytes + 3 * i;
    isGrey =
        isGrey && entry[0] == grey[i].red && entry[1] == grey[i].green && entry[2] == grey[i].blue;
    isLighting = isLighting && entry[0] == lighting[i].red && entry[1] == lighting[i].green &&
                 entry[2] == lighting[i].blue;
  }
  greyRamp = isGrey;
  return isGrey || isLighting;
}

// What is wrong with the file, judged as a viewer reads it; "" when nothing is. Sets
// `effectReads` to whether the effect would start with it, and `right` to what is right.
std::string FindProblem(const std::string& path, const ImageFacts& facts, bool& effectReads,
                        std::string& right) {
  // Set before the first return, so a file that is given up early counts as one the effect cannot
  // start with.
  effectReads = false;
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    return std::string("cannot be opened: ") + std::strerror(errno);
  }
  // Tested before opening, because opening a named pipe for reading would wait until something
  // writes to it.
  if (!S_ISREG(status.st_mode)) {
    return "not a file";
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return std::string("cannot be opened: ") + std::strerror(errno);
  }
  // Zeroed because a short file fills only part of it, and the PNG test below runs before the
  // length is judged.
  std::uint8_t header[kPcxHeaderBytes] = {};
  const std::size_t headerBytes = std::fread(header, 1, sizeof header, file);
  const long long size = status.st_size;
  // The byte in front of the palette, which viewers look for to know there is one.
  std::uint8_t marker = 0;
  // The marker is the 769th byte from the end. The size test keeps the offset from going negative:
  // a file of 769 bytes gives offset 0. If the seek or the read fails, the marker stays 0 and is
  // later reported as a missing palette.
  if (size > kPcxPaletteBytes &&
      (std::fseek(file, static_cast<long>(size - kPcxPaletteBytes - 1), SEEK_SET) != 0 ||
       std::fread(&marker, 1, 1, file) != 1)) {
    marker = 0;
  }
  std::fclose(file);
  static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
  // Comes before the length test, so that a very small PNG is called a PNG and not a short PCX
  // file.
  if (headerBytes >= sizeof kPngSignature &&
      std::memcmp(header, kPngSignature, sizeof kPngSignature) == 0) {
    return "a PNG file, not a PCX file";
  }
  // The least is 128 + 768 = 896 bytes, which leaves no room for pixels; a stream that is too
  // short shows up in the load below.
  if (size < kPcxHeaderBytes + kPcxPaletteBytes) {
    return "too short: " + std::to_string(size) + " bytes, less than a PCX header and palette (" +
           std::to_string(kPcxHeaderBytes + kPcxPaletteBytes) + " bytes)";
  }
  // The size was long enough but the read fell short. Past this point every header byte used below
  // came from the file.
  if (headerBytes != sizeof header) {
    return "cannot be read";
  }
  if (header[0] != 10) {
    return "not a PCX file (its first byte is " + std::to_string(header[0]) + ", not 10)";
  }

  // Whatever the header says, the effect takes the bytes that follow it as its picture.
  const int pixelCount = facts.width * facts.height;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pixelCount));
  std::uint8_t palette[kPcxPaletteBytes];
  // The result is kept and not reported yet: a wrong header explains more than a load that ran
  // short, so the header tests come first. effectReads is settled here whichever of them then
  // fails.
  const PcxResult read = PlainLoadPcxImage(path.c_str(), pixels.data(), palette, pixelCount);
  effectReads = read == PcxResult::Ok;

  const int encoding = header[2];
  const int bitsPerPixel = header[3];
  const int planes = header[65];
  // The header holds the first and last column, both included, hence the + 1: 0 to 639 is 640
  // pixels. A last column before the first gives zero or less, which the size test below refuses.
  const int width = Word(header, 8) - Word(header, 4) + 1;
  const int height = Word(header, 10) - Word(header, 6) + 1;
  const int bytesPerLine = Word(header, 66);
  if (encoding != 1) {
    return "not run-length coded (encoding " + std::to_string(encoding) +
           "): the effect decodes every byte as run-length code, so the picture will be garbled";
  }
  if (bitsPerPixel != 8) {
    return std::to_string(bitsPerPixel) + (bitsPerPixel == 1 ? " bit" : " bits") +
           " a pixel: the effect reads 8 bits a pixel, so the picture will be garbled";
  }
  if (planes != 1) {
    return std::to_string(planes) +
           " colour planes: the effect reads one plane of 8 bits, so the picture will be sheared";
  }
  if (width != facts.width || height != facts.height) {
    return Size(width, height) + " pixels: the effect reads " + Size(facts.width, facts.height) +
           ", so the picture will be sheared or cut";
  }
  // With 402 bytes per line for 400 pixels, each row would start 2 bytes later than the effect
  // expects, so row 100 would be 200 pixels off.
  if (bytesPerLine != width) {
    return std::to_string(bytesPerLine) + " bytes per line for " + std::to_string(width) +
           " pixels: the effect reads rows with no padding, so the picture will be sheared";
  }
  if (read != PcxResult::Ok) {
    return std::string("too short: ") + DescribePcxResult(read) + ", so the effect will not start";
  }
  // From here on the effect's own reading is in order; the remaining tests ask whether a viewer
  // shows the same levels, which takes version, marker and palette together.
  if (header[1] != 5) {
    return "version " + std::to_string(header[1]) +
           ", not 5: viewers look for no 256-colour palette, so they show other levels";
  }
  if (marker != 0x0C) {
    return "no 256-colour palette at the end (no 12 before its last 768 bytes): viewers show "
           "other levels";
  }
  bool greyRamp = false;
  // Uses the palette from the load above, so it must stay behind the test that the load succeeded.
  if (!PaletteShowsLevels(palette, greyRamp)) {
    return std::string("the palette is not a grey ramp: ") + facts.levels +
           " are palette positions, not grey levels";
  }
  right = Size(width, height) + ", 8 bits in one plane, " +
          (greyRamp ? "a grey ramp palette" : "the effect's own colours as palette");
  // The one return that means "right". It lies behind the load test, so a file judged as drawn is
  // also one the effect reads.
  return "";
}

}  // namespace

const char* EffectImageFileName(EffectImage image) {
  return image == EffectImage::Relief ? kReliefFileName : kSpriteFileName;
}

// `effectReads` is filled in by FindProblem through the reference, whatever the outcome. The
// advice to remake the file is added to every problem, even a missing file, with the option that
// belongs to this image.
ImageVerdict CheckEffectImage(const std::string& path, EffectImage image) {
  const ImageFacts facts = FactsOf(image);
  ImageVerdict verdict;
  std::string right;
  const std::string problem = FindProblem(path, facts, verdict.effectReads, right);
  verdict.asDrawn = problem.empty();
  if (verdict.asDrawn) {
    verdict.reason = right + ": the effect sees the picture as drawn";
    verdict.line = path + ": right: " + verdict.reason;
  } else {
    verdict.reason =
        problem + "; make it with quillmere-make-images " + facts.option + " PICTURE.png";
    verdict.line = path + ": wrong: " + verdict.reason;
  }
  return verdict;
}
