// The platform's virtual-key code for an SDL key.
#pragma once

#include <SDL_keycode.h>

#include <windows.h>

namespace standin::sdl {

// The platform's virtual-key code for `key`: 'A'..'Z' for letters, '0'..'9' for
// digits, VK_ESCAPE, VK_RETURN, VK_SPACE and a few more; 0 for a key without one.
WPARAM VirtualKeyFor(SDL_Keycode key);

}  // namespace standin::sdl
