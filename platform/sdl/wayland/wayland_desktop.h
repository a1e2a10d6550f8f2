// What the SDL backend does on Wayland beyond what SDL does, all of it in this folder and built
// where libwayland-client is found (without it, without_wayland.cpp answers as if every
// compositor were fit, every connection sound and none could scale the page): a look at the
// compositor before SDL's video starts on it, libwayland's own messages kept off standard error,
// the connection watched for the compositor going away, the seats' keyboards watched (and a mend
// to SDL's lookup of their keys), and the globals the page scaled by the compositor needs
// (present/wayland_compositor_scaled.cpp, a way of showing pages).
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
struct wl_display;

namespace standin::sdl {

// What the compositor at WAYLAND_DISPLAY lacks for the program: a keyboard seat (to take Esc),
// an output, or the shell and buffers a window needs ("no seat, so no keyboard to take Esc").
// Empty when it has all of them, and when no connection can be made (SDL then says why). SDL
// crashes while starting on a compositor with no seat, as weston's headless backend is, so it
// is not started on one.
std::string WaylandCompositorProblem();

// From now on libwayland's messages ("error: XDG_RUNTIME_DIR not set ...", a protocol error)
// are kept here instead of going to standard error, where each try of a display would repeat
// them; the program says why in its own line, naming the last of them where it is the reason.
void KeepWaylandMessages();
// The last message libwayland gave since the last call, on one line; empty if none.
std::string TakeWaylandMessage();

// Watches the connection `window` lives on from now on, and its seats' keyboards
// (WatchWaylandSeats), if it is a Wayland window; nothing is watched otherwise.
void WatchWaylandConnection(SDL_Window* window);
// Why the watched connection has failed (the compositor ended or closed it: "Broken pipe"; a
// protocol error: libwayland's message of it), or empty while it works and where none is
// watched.
std::string WaylandConnectionFailure();

// A window without GL (window_without_gl.cpp): the flags to make the screen window with so that
// SDL gives it no EGL surface (SDL_WINDOW_VULKAN, over a loader of the program's own, which
// loads no driver), where the compositor offers what its own scaling needs (wl_shm,
// wp_viewporter, damage in buffer pixels) and so no GL will be drawn with; 0 otherwise, and
// the window is made as SDL makes it. AfterWindowWithoutGl() follows the window's making, made
// or not, when the flags were not 0.
std::uint32_t WindowFlagsWithoutGl();
void AfterWindowWithoutGl();

// The seats' keyboards (keyboard.cpp), watched on `display` from now on: a keyboard that goes
// takes the focus with it as SDL sees it, though the window stays in front.
void WatchWaylandSeats(wl_display* display);
// Whether the keyboard focus just went because no seat has a keyboard any more (the last went),
// rather than because another window took it; false where no seats are watched.
bool WaylandKeyboardsAllGone();

}  // namespace standin::sdl
