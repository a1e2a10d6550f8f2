// quillmere-make-icons FOLDER: the build's icon files, quillmere-SIZE.png for each size of a
// desktop icon theme and quillmere.ico for Windows. Exit code 0 when every file was written
// whole, 1 otherwise (the reason on stderr), 2 for a wrong command line.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "capture/output_file.h"
#include "tools/app_icon.h"
#include "tools/icon_files.h"

namespace {

constexpr const char* kProgramName = "quillmere-make-icons";
// The sizes of the freedesktop.org icon theme's fixed folders that desktops look in.
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The sizes Windows shows, from the title bar's to Explorer's largest view.
constexpr int kWindowsSizes[] = {16, 24, 32, 48, 64, 256};

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  OutputFile file;
  std::string error;
  if (bytes.empty() || !file.Open(path, error)) {
    std::fprintf(stderr, "%s: %s\n", kProgramName,
                 bytes.empty() ? ("nothing to write to " + path).c_str() : error.c_str());
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size()) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, file.DescribeWriteFailure(errno).c_str());
    return false;
  }
  if (!file.Commit(error)) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, error.c_str());
    return false;
  }
  return true;
}

std::vector<std::uint8_t> IconPng(int size) {
  std::string error;
  std::vector<std::uint8_t> png = EncodeIconPng(MakeAppIcon(size), error);
  if (png.empty()) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, error.c_str());
  }
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", kProgramName);
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;
  for (const int size : kThemeSizes) {
    ok = WriteFile(folder + "/quillmere-" + std::to_string(size) + ".png", IconPng(size)) && ok;
  }
  std::vector<std::vector<std::uint8_t>> images;
  std::vector<int> sizes;
  for (const int size : kWindowsSizes) {
    images.push_back(IconPng(size));
    sizes.push_back(size);
    ok = !images.back().empty() && ok;
  }
  return ok && WriteFile(folder + "/quillmere.ico", EncodeIco(images, sizes)) ? 0 : 1;
}
