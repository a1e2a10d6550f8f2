// One try of SDL's video on the X display DISPLAY names, and why it did not open in words
// naming it.
#include <SDL.h>

#include <string>

#include "sdl/process_limits.h"
#include "sdl/video_tries.h"
#include "sdl/x11/x11_desktop.h"

namespace standin::sdl {

Outcome TryX(NamedDisplay& display, XServerHold& hold) {
  const std::string named = std::string("cannot open the X display \"") +
                            (display.name != nullptr ? display.name : "") + "\": ";
  std::string localSocket;
  if (display.name == nullptr || !ParseXName(display.name, localSocket)) {
    display.problem = display.name == nullptr
                          ? "cannot open an X display: DISPLAY is not set"
                          : named + "that is not the name of one (\":N\", \":N.S\" or \"host:N\")";
    return Outcome::kNever;
  }
  hold.Try();
  if (hold.NamesLaterScreen()) {
    // SDL lists each screen's monitors, the first screen's first, and opens its window on the
    // first it lists: told of no monitors, it lists the named screen alone.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_XRANDR, "0", SDL_HINT_DEFAULT);
  }
  if (InitOn("x11")) {
    EndOnLostXConnection();
    return Outcome::kOpened;
  }
  const std::string sdlSays = SDL_GetError();
  // The display's own words would name another reason (or none: "x11 not available").
  if (const std::string shortage = ProcessLimitShortage("to connect to it"); !shortage.empty()) {
    display.problem = named + shortage;
    return Outcome::kNever;
  }
  if (localSocket.empty()) {
    display.problem = named + sdlSays;
    return Outcome::kNotYet;  // another machine's: nothing here tells what a wait would mend
  }
  int error = 0;
  const std::string why = SocketProblem(localSocket, error);
  if (!why.empty()) {
    display.problem = named + why;
    return ServerMayComeUp(error) ? Outcome::kNotYet : Outcome::kNever;
  }
  // Its server takes connections: the display itself is refused, or came up a moment ago.
  const std::string refusal = XServerRefusal(display.name);
  display.problem = named + (refusal.empty() ? sdlSays : refusal);
  return refusal.empty() ? Outcome::kNotYet : Outcome::kNever;
}

}  // namespace standin::sdl
