// What the desktop tells the screen window, told on to the shared layer through the seam's input
// calls (common/desktop_input.h), which make the program's messages and lost pages of it.
#pragma once

union SDL_Event;

namespace standin::sdl {

// Tells the shared layer what one SDL event means for the screen: the focus gained or lost, or
// the window minimised, as activation; keys with their virtual-key codes; a close request, or
// the window destroyed by another client, as the window closed; the pointer moving over it. What
// the window itself does when the focus goes and comes is the screen's (screen.h:
// ScreenFocusLost, ScreenFocusGained). Returns true if a message was posted.
bool TranslateEvent(const SDL_Event& event);

}  // namespace standin::sdl
