// The order the ways of showing pages are tried in, cheapest first, and the one report of a
// window nothing can be drawn on.
#include <SDL.h>

#include <cstdio>
#include <new>
#include <string>

#include "sdl/present/present_path.h"
#include "sdl/process_limits.h"
#include "sdl/wayland/wayland_desktop.h"
#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

namespace {

// Where the X server or the compositor can scale the page itself it is sent only the page's
// changed parts, at the page's own size; the window's own pixels on X11 cost a fraction of what
// SDL's renderer costs where no GPU is (a texture the window's size, drawn again every frame by
// the CPU). SDL_FRAMEBUFFER_ACCELERATION set in the environment asks for SDL's own texture
// behind the window's pixels instead of the server's scaling.
std::unique_ptr<PresentPath> OpenServerScaledUnlessAsked(SDL_Window* window, std::string& whyNot) {
  if (SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_FALSE)) {
    return nullptr;
  }
  std::unique_ptr<PresentPath> path = OpenServerScaledPicture(window);
  if (path == nullptr) {
    whyNot = WhyXServerCannotScale(window);
  }
  return path;
}

// An opener that says nothing of why it cannot draw, beyond SDL_GetError, as a PathOpener.
template <std::unique_ptr<PresentPath> (*Open)(SDL_Window*)>
std::unique_ptr<PresentPath> WithNoReason(SDL_Window* window, std::string&) {
  return Open(window);
}

// An opener sets its second argument to why it cannot draw, where the user may want to know.
using PathOpener = std::unique_ptr<PresentPath> (*)(SDL_Window* window, std::string& whyNot);
constexpr PathOpener kInOrder[] = {OpenServerScaledUnlessAsked, OpenCompositorScaledPicture,
                                   WithNoReason<OpenWindowPixels>,
                                   WithNoReason<OpenRendererTexture>};

bool cannotDrawTold = false;
// While the ways are being opened, the first reason one gave for not drawing, said once all
// have been tried.
bool opening = false;
std::string toldWhileOpening;

void SayCannotDraw(SDL_Window* window, const char* why) {
  const int depth = XScreenDepth(window);
  if (depth != 0) {
    std::fprintf(stderr,
                 "standin: cannot draw on the full-screen window, on an X screen of %d bits a "
                 "pixel: %s\n",
                 depth, why);
  } else {
    const char* driver = SDL_GetCurrentVideoDriver();
    std::fprintf(stderr, "standin: cannot draw on the full-screen window (%s): %s\n",
                 driver != nullptr ? driver : "no video", why);
  }
}

}  // namespace

ChosenPath OpenPresentPath(SDL_Window* window) {
  cannotDrawTold = false;
  opening = true;
  toldWhileOpening.clear();
  std::string passedOver;
  for (const PathOpener open : kInOrder) {
    std::string whyNot;
    try {
      if (std::unique_ptr<PresentPath> path = open(window, whyNot)) {
        opening = false;
        return {std::move(path), std::move(passedOver)};
      }
    } catch (const std::bad_alloc&) {
      // A way whose tables do not fit in the memory the process may have cannot draw; the next
      // may need less.
      SDL_OutOfMemory();
      whyNot = "not enough memory for them";
    }
    if (passedOver.empty()) {
      passedOver = std::move(whyNot);
    }
  }
  opening = false;
  // Where the process's limits are why, that alone is said.
  const std::string shortage = ProcessLimitShortage("to draw on it");
  if (shortage.empty() && !toldWhileOpening.empty()) {
    SayCannotDraw(window, toldWhileOpening.c_str());
  }
  const std::string why = !shortage.empty() ? shortage
                                            : std::string(
                                                  "SDL draws on it neither in the window's own "
                                                  "pixels nor through a renderer (") +
                                                  SDL_GetError() + ")";
  SayCannotDraw(window, why.c_str());
  cannotDrawTold = true;
  return {};
}

void ReportCannotDraw(SDL_Window* window, const char* why) {
  if (opening) {
    if (toldWhileOpening.empty()) {
      toldWhileOpening = why;
    }
    return;
  }
  if (!cannotDrawTold) {
    SayCannotDraw(window, why);
    cannotDrawTold = true;
  }
}

}  // namespace standin::sdl
