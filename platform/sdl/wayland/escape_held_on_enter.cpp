// A mend to SDL's Wayland keyboard: Esc held as a keyboard enters the window.
//
// SDL 2.26 passes on only the modifiers among the keys a keyboard holds as it enters the
// window, and then drops the release of a key it never had down. A keyboard new to the seat
// that types at once (a virtual keyboard's tool, a remote desktop's per-connection keyboard)
// has its key pressed before SDL has the keyboard, so that an Esc it types never reached the
// program. SDL's keyboards are given a listener of ours in front of SDL's own (libwayland's
// wl_proxy_add_listener, called by SDL, is taken here first): each event goes on to SDL as it
// came, and an Esc held as a keyboard enters, which SDL did not pass on, is posted as SDL
// posts keys, its release with it. Which key is Esc is read from the keyboard's own keymap (a
// virtual keyboard's puts whatever keys it types first there): SDL's names of the keys do not
// follow it yet as the keyboard enters.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The Linux key code of Esc, as a Wayland keyboard names it.
constexpr std::uint32_t kEscapeKey = 1;

// SDL's listener of its keyboards, all of which share it; null until SDL makes one.
const wl_keyboard_listener* sdlListener = nullptr;
// The keyboard whose Esc, held as it entered, was posted here: its release is posted too.
wl_keyboard* escapePosted = nullptr;

// Whether a keyboard's keymap makes its Esc key Esc; SDL has a keyboard a seat (and a seat or
// two is what a compositor has), and a keyboard's keymap comes before it enters.
struct KeyboardKeymap {
  wl_keyboard* keyboard = nullptr;
  bool escapeIsEscape = false;
};
std::array<KeyboardKeymap, 8> keymaps{};
std::size_t nextKeymap = 0;

// Reads whether the keymap in `fd` makes the Esc key Esc.
bool KeymapHasEscape(std::uint32_t format, std::int32_t fd, std::uint32_t size) {
  struct stat file {};
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || fstat(fd, &file) != 0 || size == 0) {
    return false;
  }
  // No more than the file holds: a page past its end cannot be read.
  const std::size_t length = std::min<std::size_t>(size, static_cast<std::size_t>(file.st_size));
  if (length == 0) {
    return false;
  }
  void* text = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
  if (text == MAP_FAILED) {
    return false;
  }
  static xkb_context* context = [] {
    xkb_context* made = xkb_context_new(static_cast<xkb_context_flags>(
        XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (made != nullptr) {
      xkb_context_set_log_level(made, XKB_LOG_LEVEL_CRITICAL);  // SDL says what is wrong with it
    }
    return made;
  }();
  bool escape = false;
  const auto* characters = static_cast<const char*>(text);
  if (xkb_keymap* keymap = context == nullptr
                               ? nullptr
                               : xkb_keymap_new_from_buffer(
                                     context, characters, strnlen(characters, length),
                                     XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)) {
    const xkb_keysym_t* symbols = nullptr;
    // An XKB key code is the Linux one and 8.
    escape = xkb_keymap_key_get_syms_by_level(keymap, kEscapeKey + 8, 0, 0, &symbols) == 1 &&
             symbols[0] == XKB_KEY_Escape;
    xkb_keymap_unref(keymap);
  }
  munmap(text, length);
  return escape;
}

KeyboardKeymap& KeymapOf(wl_keyboard* keyboard) {
  const auto found = std::find_if(keymaps.begin(), keymaps.end(),
                                  [&](const KeyboardKeymap& k) { return k.keyboard == keyboard; });
  if (found != keymaps.end()) {
    return *found;
  }
  KeyboardKeymap& taken = keymaps[nextKeymap];
  nextKeymap = (nextKeymap + 1) % keymaps.size();
  taken = KeyboardKeymap{keyboard, false};
  return taken;
}

// Posts Esc going down or up to the window with the keyboard focus, as SDL would have.
void PostEscape(bool down) {
  SDL_Window* focus = SDL_GetKeyboardFocus();
  if (focus == nullptr) {
    return;
  }
  SDL_Event event{};
  event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.timestamp = SDL_GetTicks();
  event.key.windowID = SDL_GetWindowID(focus);
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  event.key.keysym.sym = SDLK_ESCAPE;
  event.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
  SDL_PushEvent(&event);
}

// Whether SDL has Esc down.
bool SdlHasEscapeDown() {
  return SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_ESCAPE] != 0;
}

void OnKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd,
              std::uint32_t size) {
  // Read before SDL, which closes the file.
  KeymapOf(keyboard).escapeIsEscape = KeymapHasEscape(format, fd, size);
  sdlListener->keymap(data, keyboard, format, fd, size);
}

void OnEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface,
             wl_array* keys) {
  sdlListener->enter(data, keyboard, serial, surface, keys);
  const auto* held = static_cast<const std::uint32_t*>(keys->data);
  const auto* end = held + keys->size / sizeof(std::uint32_t);
  // Only where SDL has not passed it on itself.
  if (std::find(held, end, kEscapeKey) != end && KeymapOf(keyboard).escapeIsEscape &&
      !SdlHasEscapeDown() && SDL_GetKeyboardFocus() != nullptr) {
    PostEscape(true);
    escapePosted = keyboard;
  }
}

void OnLeave(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface) {
  sdlListener->leave(data, keyboard, serial, surface);
  // Leaving, SDL lets go of the keys it has down; so is the Esc posted here.
  if (keyboard == escapePosted) {
    escapePosted = nullptr;
    PostEscape(false);
  }
}

void OnKey(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
           std::uint32_t key, std::uint32_t state) {
  sdlListener->key(data, keyboard, serial, time, key, state);
  if (key != kEscapeKey || keyboard != escapePosted) {
    return;
  }
  escapePosted = nullptr;
  // Released: SDL dropped it, as it never had the key down. (Pressed again, SDL has it now.)
  if (state == WL_KEYBOARD_KEY_STATE_RELEASED && !SdlHasEscapeDown()) {
    PostEscape(false);
  }
}

void OnModifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t depressed,
                 std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  sdlListener->modifiers(data, keyboard, serial, depressed, latched, locked, group);
}

void OnRepeatInfo(void* data, wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay) {
  sdlListener->repeat_info(data, keyboard, rate, delay);
}

const wl_keyboard_listener kMendedListener{OnKeymap, OnEnter,     OnLeave,
                                           OnKey,    OnModifiers, OnRepeatInfo};

}  // namespace

extern "C" {

// libwayland's, under its own name, so that SDL, which links the library, calls this one. Every
// listener but that of SDL's keyboards goes on as given.
int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
  using AddListener = int (*)(wl_proxy*, void (**)(void), void*);
  static const auto library =
      reinterpret_cast<AddListener>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
  if (library == nullptr) {
    return -1;
  }
  if (proxy != nullptr && implementation != nullptr &&
      std::strcmp(wl_proxy_get_class(proxy), wl_keyboard_interface.name) == 0) {
    const auto* listener = reinterpret_cast<const wl_keyboard_listener*>(implementation);
    // The program makes no keyboard of its own: the first is SDL's.
    if (sdlListener == nullptr) {
      sdlListener = listener;
    }
    if (listener == sdlListener) {
      // libwayland's listener type, which takes the functions as untyped ones.
      auto* mended =
          reinterpret_cast<void (**)(void)>(const_cast<wl_keyboard_listener*>(&kMendedListener));
      return library(proxy, mended, data);
    }
  }
  return library(proxy, implementation, data);
}

}  // extern "C"
