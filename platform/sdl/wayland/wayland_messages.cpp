// libwayland's log, taken in: SDL loads the same libwayland-client the program links, so one
// handler takes the messages of both.
#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "sdl/wayland/wayland_desktop.h"

namespace standin::sdl {

namespace {

std::string lastMessage;

void KeepMessage(const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof(text), format, arguments);
  lastMessage = text;
  while (!lastMessage.empty() && (lastMessage.back() == '\n' || lastMessage.back() == ' ')) {
    lastMessage.pop_back();
  }
}

}  // namespace

void KeepWaylandMessages() {
  wl_log_set_handler_client(KeepMessage);
}

std::string TakeWaylandMessage() {
  std::string message;
  message.swap(lastMessage);
  return message;
}

}  // namespace standin::sdl
