// Judges screenshots of the running program (screen_shot.h reads them). Colours are compared in
// the screen's own channels: the lighting ramp converted to a 16-bit screen's 5 and 6 bits, or to
// a 30-bit screen's 10. A shot that cannot be a frame (a bar not black, a block of the picture
// not one colour, a colour not of the ramp, a black picture) is refused before any frame is made.
//
// Usage: realwindow_screenshot_check X Y WIDTH HEIGHT FIRST SECOND
//   Inside the expected picture rect every pixel is a colour of the lighting ramp and every
//   block of scale x scale screen pixels is one colour; outside it every pixel is black; and
//   the shots differ, so the picture moves.
// Usage: realwindow_screenshot_check --frames [--up-to N] IMAGE_DIR X Y WIDTH HEIGHT SHOT...
//   Each shot is exactly one of the effect's frames 1..N (made here from the images in
//   IMAGE_DIR; N is the most the program can have shown, by default one whole path of the light
//   image), scaled into the picture rect between black bars; with more than one shot, they are
//   not all the same frame. Prints the frame number of each shot.
// Usage: realwindow_screenshot_check --pixel X Y SHOT
//   Prints the colour at (X, Y) as RRGGBB, each channel's top 8 bits.
// Usage: realwindow_screenshot_check --count RRGGBB SHOT
//   Prints how many pixels show that colour (by each channel's top 8 bits): a window of one
//   colour seen wherever the desktop put it.
// Usage: realwindow_screenshot_check --bounds-not RRGGBB SHOT
//   Prints "X Y WIDTH HEIGHT", the smallest rect holding the rows and the columns that each have
//   at least 64 pixels not of that colour: a window found on a background of one colour wherever
//   the desktop put it, a pointer drawn beside it left out. Exit code 1 if there is none.
// Exit code 0 when every check holds; 1 with the first fault of each shot on stderr otherwise;
// 2 for a usage error or images that cannot be read.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "effect/lighting_palette.h"
#include "frame_finder.h"
#include "screen_shot.h"

namespace {

std::string Hex(std::uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof(text), "#%06X", static_cast<unsigned>(colour));
  return text;
}

struct Rect {
  int x, y, width, height;
};

// The lighting ramp as `shot`'s screen shows it, entry by entry.
std::vector<std::uint32_t> RampOn(const Shot& shot) {
  PaletteEntry table[kPaletteSize] = {};
  BuildLightingPalette(table);
  std::vector<std::uint32_t> ramp;
  for (const PaletteEntry& entry : table) {
    ramp.push_back(shot.Shows(entry.red, entry.green, entry.blue));
  }
  return ramp;
}

// True if pixels [from, to) of row y are all black; otherwise reports the first that is not.
bool BlackRun(const char* name, const Shot& shot, int y, int from, int to) {
  const std::uint32_t* row = shot.Row(y);
  for (int x = from; x < to; ++x) {
    if (row[x] != 0) {
      std::cerr << name << ": bar pixel (" << x << ", " << y << ") is " << Hex(shot.Rgb(x, y))
                << ", not black\n";
      return false;
    }
  }
  return true;
}

// The picture of `shot` at the page's own size (640 x 480, one screen pixel value a page pixel)
// in `page`, once every bar pixel is black and every block of the picture is one colour; false,
// naming the first pixel that is not, otherwise.
bool PageOf(const char* name, const Shot& shot, const Rect& picture,
            std::vector<std::uint32_t>& page) {
  if (picture.x + picture.width > shot.width || picture.y + picture.height > shot.height) {
    std::cerr << name << ": the picture rect does not fit the " << shot.width << "x" << shot.height
              << " shot\n";
    return false;
  }
  const int right = picture.x + picture.width;
  const int bottom = picture.y + picture.height;
  for (int y = 0; y < shot.height; ++y) {
    const bool beside = y >= picture.y && y < bottom;
    if (beside
            ? !BlackRun(name, shot, y, 0, picture.x) || !BlackRun(name, shot, y, right, shot.width)
            : !BlackRun(name, shot, y, 0, shot.width)) {
      return false;
    }
  }
  const int scale = picture.width / kScreenWidth;
  page.resize(kScreenPixels);
  for (int py = 0; py < kScreenHeight; ++py) {
    const int top = picture.y + py * scale;
    const std::uint32_t* first = shot.Row(top) + picture.x;
    std::uint32_t* out = page.data() + py * kScreenWidth;
    for (int px = 0; px < kScreenWidth; ++px) {
      out[px] = first[px * scale];
    }
    for (int y = top; y < top + scale; ++y) {
      const std::uint32_t* row = shot.Row(y) + picture.x;
      for (int x = 0; x < picture.width; ++x) {
        if (row[x] != out[x / scale]) {
          std::cerr << name << ": pixel (" << picture.x + x << ", " << y << ") differs from ("
                    << picture.x + x / scale * scale << ", " << top << "), in the same " << scale
                    << "x" << scale << " block of one page pixel\n";
          return false;
        }
      }
    }
  }
  return true;
}

// True if every page pixel is a colour of `ramp`; otherwise reports the first that is not.
bool RampColours(const char* name, const Shot& shot, const Rect& picture,
                 const std::vector<std::uint32_t>& page, const std::vector<std::uint32_t>& ramp) {
  const std::set<std::uint32_t> colours(ramp.begin(), ramp.end());
  const int scale = picture.width / kScreenWidth;
  for (int p = 0; p < kScreenPixels; ++p) {
    if (colours.count(page[p]) == 0) {
      const int x = picture.x + p % kScreenWidth * scale;
      const int y = picture.y + p / kScreenWidth * scale;
      std::cerr << name << ": picture pixel (" << x << ", " << y << ") is " << Hex(shot.Rgb(x, y))
                << ", not a colour of the lighting ramp\n";
      return false;
    }
  }
  return true;
}

int CheckFrames(const char* imageDir, int lastFrame, const Rect& picture, int shotCount,
                char** shotPaths) {
  FrameFinder finder;
  std::string why;
  if (!finder.Start(imageDir, why)) {
    std::cerr << why << "\n";
    return 2;
  }
  bool ok = true;
  std::set<int> frames;
  std::vector<std::uint32_t> page;
  for (int i = 0; i < shotCount; ++i) {
    const char* name = shotPaths[i];
    Shot shot;
    if (!ReadShot(name, shot) || !PageOf(name, shot, picture, page)) {
      ok = false;
      continue;
    }
    if (std::all_of(page.begin(), page.end(), [](std::uint32_t colour) { return colour == 0; })) {
      std::cerr << name << ": the picture is black: no frame has been shown yet\n";
      ok = false;
      continue;
    }
    const std::vector<std::uint32_t> ramp = RampOn(shot);
    if (!RampColours(name, shot, picture, page, ramp)) {
      ok = false;
      continue;
    }
    const int frame = finder.Find(page.data(), ramp.data(), lastFrame);
    if (frame == 0) {
      std::cerr << name << ": the picture is none of the effect's frames 1 to "
                << std::min(lastFrame, kFramesInPath) << "\n";
      ok = false;
      continue;
    }
    std::cout << name << ": frame " << frame << "\n";
    frames.insert(frame);
  }
  if (ok && shotCount > 1 && frames.size() == 1) {
    std::cerr << "every shot shows the same frame: the picture did not move\n";
    ok = false;
  }
  return ok ? 0 : 1;
}

// Both shots are ramp-coloured pictures between black bars, and they differ.
int CheckMoving(const Rect& picture, const char* firstPath, const char* secondPath) {
  Shot first;
  Shot second;
  if (!ReadShot(firstPath, first) || !ReadShot(secondPath, second)) {
    return 1;
  }
  if (first.width != second.width || first.height != second.height) {
    std::cerr << "the shots are " << first.width << "x" << first.height << " and " << second.width
              << "x" << second.height << "\n";
    return 1;
  }
  bool ok = true;
  std::vector<std::uint32_t> page;
  for (const auto& [name, shot] : {std::pair{firstPath, &first}, std::pair{secondPath, &second}}) {
    ok = PageOf(name, *shot, picture, page) &&
         RampColours(name, *shot, picture, page, RampOn(*shot)) && ok;
  }
  long differing = 0;
  for (std::size_t i = 0; i < first.pixels.size(); ++i) {
    differing += first.pixels[i] != second.pixels[i];
  }
  std::cout << "pixels that changed between the shots: " << differing << "\n";
  // The light image moves 10 columns and 5 rows a frame: thousands of pixels change.
  if (differing < 1000) {
    std::cerr << "the picture did not move between the shots\n";
    ok = false;
  }
  return ok ? 0 : 1;
}

bool ReadRect(char** argv, Rect& picture) {
  picture = Rect{std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])};
  if (picture.x < 0 || picture.y < 0 || picture.width < kScreenWidth ||
      picture.width % kScreenWidth != 0 || picture.height * 4 != picture.width * 3) {
    std::cerr << "the picture rect must be a whole-number scale of 640 x 480\n";
    return false;
  }
  return true;
}

int Usage() {
  std::cerr << "usage: realwindow_screenshot_check X Y WIDTH HEIGHT FIRST SECOND\n"
               "       realwindow_screenshot_check --frames [--up-to N] IMAGE_DIR X Y WIDTH HEIGHT "
               "SHOT...\n"
               "       realwindow_screenshot_check --pixel X Y SHOT\n"
               "       realwindow_screenshot_check --count RRGGBB SHOT\n"
               "       realwindow_screenshot_check --bounds-not RRGGBB SHOT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Rect picture{};
  if (argc == 5 && std::strcmp(argv[1], "--pixel") == 0) {
    Shot shot;
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    if (!ReadShot(argv[4], shot) || x < 0 || y < 0 || x >= shot.width || y >= shot.height) {
      return 1;
    }
    std::printf("%06X\n", static_cast<unsigned>(shot.Rgb(x, y)));
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--count") == 0) {
    Shot shot;
    if (!ReadShot(argv[3], shot)) {
      return 1;
    }
    const auto colour = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
    long count = 0;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        count += shot.Rgb(x, y) == colour ? 1 : 0;
      }
    }
    std::printf("%ld\n", count);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--bounds-not") == 0) {
    Shot shot;
    if (!ReadShot(argv[3], shot)) {
      return 1;
    }
    const auto colour = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
    constexpr int kLeastRun = 64;
    std::vector<int> inColumn(static_cast<std::size_t>(shot.width), 0);
    std::vector<int> inRow(static_cast<std::size_t>(shot.height), 0);
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        if (shot.Rgb(x, y) != colour) {
          ++inColumn[static_cast<std::size_t>(x)];
          ++inRow[static_cast<std::size_t>(y)];
        }
      }
    }
    int left = shot.width;
    int top = shot.height;
    int right = -1;
    int bottom = -1;
    for (int x = 0; x < shot.width; ++x) {
      if (inColumn[static_cast<std::size_t>(x)] >= kLeastRun) {
        left = std::min(left, x);
        right = x;
      }
    }
    for (int y = 0; y < shot.height; ++y) {
      if (inRow[static_cast<std::size_t>(y)] >= kLeastRun) {
        top = std::min(top, y);
        bottom = y;
      }
    }
    if (right < 0) {
      return 1;
    }
    std::printf("%d %d %d %d\n", left, top, right - left + 1, bottom - top + 1);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--frames") == 0) {
    int at = 2;
    int lastFrame = kFramesInPath;
    if (argc > at + 1 && std::strcmp(argv[at], "--up-to") == 0) {
      lastFrame = std::atoi(argv[at + 1]);
      at += 2;
    }
    if (lastFrame < 1 || argc < at + 6) {
      return Usage();
    }
    if (!ReadRect(argv + at + 1, picture)) {
      return 2;
    }
    return CheckFrames(argv[at], lastFrame, picture, argc - at - 5, argv + at + 5);
  }
  if (argc != 7) {
    return Usage();
  }
  if (!ReadRect(argv + 1, picture)) {
    return 2;
  }
  return CheckMoving(picture, argv[5], argv[6]);
}
