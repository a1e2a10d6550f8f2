// A way of showing pages on the screen window, each in a file of its own behind this interface:
// the X server scaling the page itself (x11_server_scaled.cpp), the compositor scaling it
// (wayland_compositor_scaled.cpp), the window's own pixels (window_pixels.cpp) and SDL's
// renderer (renderer_texture.cpp). The screen opens the first in that order that can draw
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
// if any, in SDL_GetError). Where the build lacks X11's or Wayland's libraries, the openers of
// their ways (in x11/without_x11.cpp, wayland/without_wayland.cpp and
// wayland/without_compositor_scaling.cpp) open nothing.

// --- The window's own pixels (window_pixels.cpp) and SDL's renderer (renderer_texture.cpp).
std::unique_ptr<PresentPath> OpenWindowPixels(SDL_Window* window);
std::unique_ptr<PresentPath> OpenRendererTexture(SDL_Window* window);

// --- The page scaled by the X server itself (x11_server_scaled.cpp): the page, in 32-bit
// colour, lives in a 640 x 480 pixmap on the server, which draws it onto the window at a
// whole-number scale through its RENDER extension. Each frame only the changed spans of the page
// go to the server, through memory shared with it, a fraction of one page whatever the screen's
// size, and the server writes each changed screen pixel once.

// Opens it on `window` for the size it has now; null where it cannot show the page exactly or
// at all: not X11, no RENDER extension, no memory shared with the server (MIT-SHM missing, or
// the server on another machine), a window that is not 24 bits deep in 8-bit channels, or a
// screen the page fits only shrunk or at a scale the server's fixed-point sampling cannot show
// exactly (it can at every scale up to 20; QUILLMERE_STATS=1 says why not). Its Show answers false
// once the window has changed to such a size. The pixmap is the shared memory itself where the
// server shares pixmaps; QUILLMERE_X11_WITHOUT=shared-pixmaps has it put the changes into a pixmap
// of the server's own instead, as a server that shares none makes it do.
std::unique_ptr<PresentPath> OpenServerScaledPicture(SDL_Window* window);
// Why it cannot open on `window` where the X server or its screen lacks what it needs (RENDER,
// MIT-SHM, a depth of 24 bits), in words (x11_server_scaling_problem.cpp); empty otherwise.
std::string WhyXServerCannotScale(SDL_Window* window);

// --- The page scaled by the compositor itself (wayland_compositor_scaled.cpp): a shared-memory
// buffer of the page and its bars on the window's surface, which the compositor draws at the
// window's size through wp_viewporter; each frame only the changed rows are written and
// committed as damage. Opens it on `window`; null where the window is not Wayland's, and then
// also, in `whyNot`, what the compositor lacks for it (wp_viewporter, wl_shm, or a
// wl_compositor with damage in buffer pixels), if that is why. QUILLMERE_WAYLAND_WITHOUT, a
// comma-separated list of global interface names, makes the compositor's globals of those names
// count as missing.
std::unique_ptr<PresentPath> OpenCompositorScaledPicture(SDL_Window* window, std::string& whyNot);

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
