// A way of showing pages on the screen window, each in a file of its own behind this interface:
// the X server scaling the page itself (x11/server_scaled_picture.cpp), the compositor scaling
// it (wayland/compositor_scaled_picture.cpp), the window's own pixels (window_pixels.cpp) and
// SDL's renderer (renderer_texture.cpp). The screen opens the first in that order that can draw
// on its window when it opens, and chooses again, from the first, whenever the window's size
// changes (a way that cannot show the new size exactly says so from Show); a way that cannot
// open gives way to the next.
#pragma once

#include <ddraw.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace standin::sdl {

// The 256 colours pages are shown in; `version` rises whenever they change.
struct ScreenColours {
  std::array<PALETTEENTRY, 256> entries{};
  std::uint32_t version = 0;
};

class PresentPath {
 public:
  // Gives back what the way made to draw on the window; the window stays.
  virtual ~PresentPath() = default;

  // How the pages go this way, as QUILLMERE_STATS says it ("in the window's own pixels").
  virtual const char* Description() const = 0;

  // Shows `page` (kModeWidth x kModeHeight indices, rows kModeWidth bytes apart; null: black)
  // in `colours`: what changed since the page shown before, or the whole window, bars too, when
  // `whole` (the window was uncovered, resized or came back). A whole window that could not be
  // drawn is drawn at the next Show. False, drawing nothing, when the window can no longer be
  // drawn on this way: it changed size past what this way shows exactly.
  virtual bool Show(const std::uint8_t* page, const ScreenColours& colours, bool whole) = 0;
};

// Each way's opener: sets it up on `window` for the size the window has now (a later size is
// fitted when a page is shown); null, keeping nothing, where it cannot draw there (SDL's reason,
// if any, in SDL_GetError). The server's scaling is x11/x11_desktop.h's, the compositor's
// wayland/wayland_desktop.h's.
std::unique_ptr<PresentPath> OpenWindowPixels(SDL_Window* window);
std::unique_ptr<PresentPath> OpenRendererTexture(SDL_Window* window);

// A way opened, and why a cheaper way before it was not taken, where that way said (empty
// otherwise).
struct ChosenPath {
  std::unique_ptr<PresentPath> path;
  std::string passedOver;
};
// Opens the first way, cheapest first, that can draw on `window`; a null path when none can, and
// then why on stderr.
ChosenPath OpenPresentPath(SDL_Window* window);

// Says on stderr that nothing can be drawn on the full-screen window and why (`why`), once
// between one OpenPresentPath and the next: a way that fails each frame is told of once.
void ReportCannotDraw(SDL_Window* window, const char* why);

}  // namespace standin::sdl
