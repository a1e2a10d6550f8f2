// The web backend: the screen is the page's canvas, the clock is the page's, waiting sleeps
// the program until the page's timer or one of its events, and the page being hidden or
// losing the focus is the screen deactivated, as a desktop's window losing the focus is.
#include <emscripten.h>

#include <cstdio>
#include <iterator>

#include "common/backend.h"
#include "common/desktop_input.h"
#include "web/page.h"
#include "web/page_colours.h"

namespace standin {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;  // alpha 255 in the canvas's byte order

struct Screen {
  bool open = false;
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

// Tells the shared layer of the page's waiting events, while it takes input; true if a message
// was posted. The page's attention (visible and focused) is the screen's activation.
bool TranslatePageEvents() {
  bool posted = false;
  std::int32_t value = 0;
  for (int kind; InputWanted() && (kind = quillmere_page_next_event(&value)) != web::kNoEvent;) {
    switch (kind) {
      case web::kKeyDown:
        posted = KeyWentDown(static_cast<WPARAM>(value & 0xFF), 0, (value & 0x100) != 0) || posted;
        break;
      case web::kKeyUp:
        posted = KeyWentUp(static_cast<WPARAM>(value & 0xFF), 0) || posted;
        break;
      case web::kAttention:
        posted = (value != 0 ? ScreenActivated() : ScreenDeactivated()) || posted;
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

bool OpenScreen(HWND) {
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
  screen.shown = nullptr;
  // The program is the active one from the start while the user is looking at the page.
  if (attentive) {
    ScreenActivated();
  }
  return true;
}

void CloseScreen() {
  if (!screen.open) {
    return;
  }
  quillmere_page_close_screen();
  screen.open = false;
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

void BeforeWinMain() {}

std::uint64_t NowUs() {
  return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
}

void WaitUntil(std::uint64_t deadlineUs) {
  for (;;) {
    // Messages to take, or input waiting that the queue has no room for: the program goes first.
    if (TranslatePageEvents() || !InputWanted()) {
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

// A page sees no other page, nor any other program.
std::uint64_t FindOtherProgramWindow(const char*, const char*) {
  return 0;
}

bool BringOtherProgramWindowToFront(std::uint64_t) {
  return false;
}

}  // namespace standin
