// What the bad-file tests share: a folder of their own holding the two good images the build
// made, and the ways one of them is spoilt.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The bytes of `fileName` ("bump.pcx" or "BUMPMAP.PCX") as the build made it.
Bytes GoodImageFile(const std::string& fileName);

// A 128-byte header (never read), `stream` and a 768-byte palette.
Bytes PcxAround(const Bytes& stream);
// The run-length stream of a whole PCX file: what lies between its header and its palette.
Bytes StreamOf(const Bytes& file);
// `count` literal pixels counting up 0, 1, ..., 191, 0, 1, ...; each one byte of stream.
Bytes Literals(std::size_t count);

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);

// A fresh folder under the temporary directory holding good "bump.pcx" and "BUMPMAP.PCX";
// removed with the object.
class ImageFolder {
 public:
  ImageFolder();
  ~ImageFolder();
  ImageFolder(const ImageFolder&) = delete;
  ImageFolder& operator=(const ImageFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
