// The web backend: the screen is the page's canvas, the clock is the page's, waiting sleeps
// the program until the page's timer or one of its events, and the page being hidden or
// losing the focus is focus loss, which loses the pages as it does on a desktop.
#include <emscripten.h>

#include <cstdio>
#include <iterator>

#include "common/backend.h"
#include "web/page.h"
#include "web/page_colours.h"

namespace standin {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;  // alpha 255 in the canvas's byte order

struct Screen {
  bool open = false;
  HWND owner = nullptr;
  bool active = false;                  // WM_ACTIVATEAPP(1) was the last one posted
  std::uint32_t pageLosses = 0;         // since the process began
  const std::uint8_t* shown = nullptr;  // the page on the canvas, or null for black
  int shownPitch = kModeWidth;
  std::uint32_t colours[256];
  std::uint32_t rgba[kModeWidth * kModeHeight];  // what the canvas draws; with the process
};

Screen screen;

void FillBlack(std::uint32_t* first, std::uint32_t* last) {
  for (; first != last; ++first) {
    *first = kBlack;
  }
}

void Draw(bool flipped) {
  if (screen.shown != nullptr) {
    web::ExpandPage(screen.shown, screen.shownPitch, kModeWidth, kModeHeight, screen.colours,
                    screen.rgba);
  } else {
    FillBlack(std::begin(screen.rgba), std::end(screen.rgba));
  }
  quillmere_page_draw(flipped ? 1 : 0);
}

bool Post(UINT message, WPARAM wParam, LPARAM lParam) {
  return screen.owner != nullptr && PostMessageA(screen.owner, message, wParam, lParam) != FALSE;
}

bool SetActive(bool active) {
  if (screen.active == active) {
    return false;
  }
  screen.active = active;
  return Post(WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

// lParam of a key message: repeat count 1, bit 30 for a key already down, bit 31 for release.
LPARAM KeyBits(bool down, bool repeat) {
  LPARAM bits = 1;
  if (repeat || !down) {
    bits |= LPARAM{1} << 30;
  }
  if (!down) {
    bits |= LPARAM{1} << 31;
  }
  return bits;
}

// Turns the page's waiting events into messages; true if any was posted.
bool TranslatePageEvents() {
  bool posted = false;
  std::int32_t value = 0;
  for (int kind; (kind = quillmere_page_next_event(&value)) != web::kNoEvent;) {
    switch (kind) {
      case web::kKeyDown:
      case web::kKeyUp: {
        const bool down = kind == web::kKeyDown;
        const WPARAM virtualKey = static_cast<WPARAM>(value & 0xFF);
        if (virtualKey != 0) {
          posted =
              Post(down ? WM_KEYDOWN : WM_KEYUP, virtualKey, KeyBits(down, (value & 0x100) != 0)) ||
              posted;
        }
        break;
      }
      case web::kAttention:
        if (value == 0 && screen.open) {
          ++screen.pageLosses;
        }
        posted = SetActive(value != 0) || posted;
        break;
      default:
        break;
    }
  }
  return posted;
}

}  // namespace

DesktopExtent DesktopSize() {
  const DesktopExtent viewport{quillmere_page_viewport_width(), quillmere_page_viewport_height()};
  if (viewport.width == 0 || viewport.height == 0) {
    std::fprintf(stderr, "standin: the page has no <canvas id=\"screen\"> to show the screen\n");
    return {0, 0};
  }
  return viewport;
}

bool OpenScreen(HWND owner) {
  if (screen.open) {
    return true;
  }
  const bool attentive = quillmere_page_start() != 0;
  FillBlack(std::begin(screen.rgba), std::end(screen.rgba));
  if (quillmere_page_open_screen(screen.rgba, kModeWidth, kModeHeight) == 0) {
    std::fprintf(stderr, "standin: the page cannot show the screen\n");
    return false;
  }
  FillBlack(std::begin(screen.colours), std::end(screen.colours));
  screen.open = true;
  screen.owner = owner;
  screen.active = false;
  screen.shown = nullptr;
  // The program is the active one from the start while the user is looking at the page.
  if (attentive) {
    SetActive(true);
  }
  return true;
}

void CloseScreen() {
  if (!screen.open) {
    return;
  }
  quillmere_page_close_screen();
  screen.open = false;
  screen.owner = nullptr;
  screen.active = false;
  screen.shown = nullptr;
}

void SetColours(const PALETTEENTRY* entries) {
  if (entries == nullptr) {
    FillBlack(std::begin(screen.colours), std::end(screen.colours));
  } else {
    for (int i = 0; i < 256; ++i) {
      screen.colours[i] = web::CanvasColour(entries[i]);
    }
  }
  if (screen.open) {
    Draw(false);
  }
}

void ShowPage(const std::uint8_t* pixels, int pitch) {
  if (!screen.open) {
    return;
  }
  screen.shown = pixels;
  screen.shownPitch = pitch;
  Draw(pixels != nullptr);
}

int PagePitch() {
  return kModeWidth;
}

std::uint32_t PageLosses() {
  return screen.pageLosses;
}

bool CanRestorePages() {
  return screen.open && quillmere_page_attentive() != 0;
}

std::uint64_t NowUs() {
  return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
}

void WaitUntil(std::uint64_t deadlineUs) {
  for (;;) {
    if (TranslatePageEvents()) {
      return;
    }
    const std::uint64_t now = NowUs();
    if (now >= deadlineUs) {
      return;
    }
    // The page's timer may still wake a little early; the loop then sleeps the rest.
    quillmere_page_wait(deadlineUs == UINT64_MAX ? -1.0
                                                 : static_cast<double>(deadlineUs - now) / 1000.0);
  }
}

void ShowPointer(bool shown) {
  quillmere_page_show_pointer(shown ? 1 : 0);
}

void ShowMessageBox(HWND, const char* text, const char* caption) {
  quillmere_page_message_box(text != nullptr ? text : "", caption != nullptr ? caption : "");
}

}  // namespace standin
