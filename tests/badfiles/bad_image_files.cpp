/*
 * Builds the damaged and undamaged PCX files that the bad-file tests feed to start-up. A test
 * makes an ImageFolder, which copies the good images to a fresh place, then overwrites one copy
 * through WriteBytes with bytes put together by PcxAround from a stream of its own or a piece of a
 * good one. Set-up problems throw, so they cannot pass for a result of the code under test.
 */
#include "bad_image_files.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "effect/effect_state.h"
#include "effect/pcx_reader.h"
#include "tools/pcx_writer.h"

namespace fs = std::filesystem;

Bytes GoodImageFile(const std::string& fileName) {
  std::ifstream in(fs::path(QUILLMERE_IMAGE_DIR) / fileName, std::ios::binary);
  if (!in) {
    throw std::runtime_error("the build made no " + fileName + " in " QUILLMERE_IMAGE_DIR);
  }
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes PcxAround(const Bytes& stream) {
  return PcxFileAround(stream, 0x0A, Bytes(kPcxPaletteBytes, 0x0A));
}

// `file` must hold at least header and palette, 128 + 768 = 896 bytes; at exactly that size the
// stream is empty.
Bytes StreamOf(const Bytes& file) {
  return Bytes(file.begin() + kPcxHeaderBytes, file.end() - kPcxPaletteBytes);
}

// In PCX a byte from 0xC0 up can begin a run, so the values wrap there: pixel 191 is 191 and pixel
// 192 is 0 again.
Bytes Literals(std::size_t count) {
  Bytes literals(count);
  for (std::size_t i = 0; i < count; ++i) {
    literals[i] = static_cast<std::uint8_t>(i % 0xC0);
  }
  return literals;
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

ImageFolder::ImageFolder() {
  std::string pattern = (fs::temp_directory_path() / "quillmere-badfiles-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's, so `pattern` is the real path from here on.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a folder from " + pattern);
  }
  path_ = pattern;
  for (const char* name : {kReliefFileName, kSpriteFileName}) {
    fs::copy_file(fs::path(QUILLMERE_IMAGE_DIR) / name, path_ / name);
  }
}

ImageFolder::~ImageFolder() {
  std::error_code ignored;
  // Emptying a folder needs write permission on it. The error_code forms keep the destructor from
  // throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}
