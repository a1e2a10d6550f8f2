// quillmere-make-icons FOLDER: the build's icon files, quillmere-SIZE.png for each size of a
// desktop icon theme and quillmere.ico for Windows.
// quillmere-make-icons --window-icon FILE: the icon as a C++ source for the Linux program, which
// links it as the Windows exe links its icon resource, for its X11 window's _NET_WM_ICON.
// Exit code 0 when every file was written whole, 1 otherwise (the reason on stderr), 2 for a
// wrong command line.
#include <cerrno>
#include <cstddef>
#include <cstdint>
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

// The sizes an X11 window carries, from the title bar's to a window switcher's.
constexpr int kWindowSizes[] = {16, 24, 32, 48, 64};

// The C++ source of the window icon: one array of each size's width and height, then its pixels
// by rows, each 0xAARRGGBB, as _NET_WM_ICON holds them; and its length.
std::vector<std::uint8_t> WindowIconSource() {
  std::string text =
      "// Made by quillmere-make-icons: the program's icon for its X11 window (_NET_WM_ICON).\n"
      "#include <cstddef>\n"
      "\n"
      "extern \"C\" const unsigned long standin_program_window_icon[] = {\n";
  std::size_t length = 0;
  char number[16];
  for (const int size : kWindowSizes) {
    const IconPicture icon = MakeAppIcon(size);
    text += "    " + std::to_string(size) + ", " + std::to_string(size) + ",\n";
    length += 2;
    for (int y = 0; y < size; ++y) {
      text += "   ";
      for (int x = 0; x < size; ++x) {
        const std::uint8_t* p = &icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
        std::snprintf(number, sizeof number, " 0x%02X%02X%02X%02X,", p[3], p[0], p[1], p[2]);
        text += number;
      }
      text += "\n";
    }
    length += static_cast<std::size_t>(size) * size;
  }
  text +=
      "};\n"
      "extern \"C\" const std::size_t standin_program_window_icon_length = " +
      std::to_string(length) + ";\n";
  return {text.begin(), text.end()};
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
  if (argc == 3 && std::string(argv[1]) == "--window-icon") {
    return WriteFile(argv[2], WindowIconSource()) ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER | --window-icon FILE\n", kProgramName);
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
