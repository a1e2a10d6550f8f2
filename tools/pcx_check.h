// Checks an image file made elsewhere the way a PCX viewer reads it (header, palette) and
// tells, in one line, whether the effect, which reads no header, will see the picture as drawn.
#pragma once

#include <string>

// Which of the effect's two images a file is meant to be.
enum class EffectImage { Relief, Light };

struct ImageVerdict {
  bool asDrawn = false;      // the effect will see exactly the picture a viewer shows
  bool effectReads = false;  // the effect starts with it, whatever it then shows
  std::string reason;        // what is right or, when not as drawn, what is wrong and why
  std::string line;          // "<path>: <verdict>: <reason>", for the user
};

// The file's name in the effect's folder: "bump.pcx" or "BUMPMAP.PCX".
const char* EffectImageFileName(EffectImage image);

// Reads `path` as the given image and judges it. Reads nothing beyond the file's header, its
// palette and the pixels the effect would take; never changes the file.
ImageVerdict CheckEffectImage(const std::string& path, EffectImage image);
