// What the page offers the web backend (page_library.js); called on the program's one thread.
#pragma once

#include <cstdint>

extern "C" {

// Starts listening to the page; 1 while it is visible and focused.
int quillmere_page_start();
// 1 while the page is visible and focused.
int quillmere_page_attentive();
// The viewport in CSS pixels; 0 when the page has no canvas for the screen.
int quillmere_page_viewport_width();
int quillmere_page_viewport_height();

// The page's events, oldest first: the kind (0 when none is left) and its value.
int quillmere_page_next_event(std::int32_t* value);
// Sleeps until `timeoutMs` has passed (negative: no timeout) or a page event arrives.
void quillmere_page_wait(double timeoutMs);

// Shows the screen's canvas, black; it draws the `width` x `height` RGBA pixels at `rgba`,
// which stay where they are while the screen is open. 0 when the page cannot draw.
int quillmere_page_open_screen(const std::uint32_t* rgba, int width, int height);
void quillmere_page_close_screen();
// Draws the RGBA pixels onto the canvas; `flipped` counts it as a new frame.
void quillmere_page_draw(int flipped);

void quillmere_page_show_pointer(int shown);
// A dialog in the page; returns once the user has closed it.
void quillmere_page_message_box(const char* text, const char* caption);
// The program has ended with `code`.
void quillmere_page_program_ended(int code);
}

namespace standin::web {

// The kinds of page events (page_library.js).
inline constexpr int kNoEvent = 0;
inline constexpr int kKeyDown = 1;  // value: the virtual key, 0x100 set for a repeat
inline constexpr int kKeyUp = 2;
inline constexpr int kAttention = 3;  // value: 1 visible and focused again, 0 hidden or blurred

}  // namespace standin::web
