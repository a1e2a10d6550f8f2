// wsprintfA: the platform's printf-style formatting, cut at its limit of 1024 characters.
#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <windows.h>
#include "common/call_hook.h"

namespace {

// The platform's limit for one formatted text, not counting the terminator.
constexpr int kMostCharacters = 1024;

// Appends to a buffer that silently stops at kMostCharacters.
class TextSink {
 public:
  explicit TextSink(char* buffer) : buffer_(buffer) {}

  void Put(char c) {
    if (length_ < kMostCharacters) {
      buffer_[length_++] = c;
    }
  }
  void Put(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
      Put(text[i]);
    }
  }
  void Repeat(char c, int count) {
    for (int i = 0; i < count; ++i) {
      Put(c);
    }
  }
  int Finish() {
    buffer_[length_] = '\0';
    return length_;
  }

 private:
  char* buffer_;
  int length_ = 0;
};

// Writes `text` in a field `width` wide: right-aligned with `pad` before it, or left-aligned.
void PutField(TextSink& sink, const char* text, int length, int width, bool leftAlign, char pad) {
  if (!leftAlign) {
    sink.Repeat(pad, width - length);
  }
  sink.Put(text, static_cast<std::size_t>(length));
  if (leftAlign) {
    sink.Repeat(' ', width - length);
  }
}

// The conversions served: %%, and %[-][0][width][l] followed by d, u, x, X or s. Integers are
// the platform's 32-bit ones. Anything else is refused: it and the rest of the format are
// copied as they stand (their arguments cannot be told apart any more), and stderr says so.
int FormatText(char* buffer, const char* format, va_list& args) {
  TextSink sink(buffer);
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      sink.Put(*p);
      continue;
    }
    const char* conversion = p++;
    if (*p == '%') {
      sink.Put('%');
      continue;
    }
    const bool leftAlign = *p == '-';
    p += leftAlign ? 1 : 0;
    const bool zeroPad = *p == '0';
    int width = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      width = std::min(width * 10 + (*p - '0'), kMostCharacters);
    }
    p += *p == 'l' ? 1 : 0;
    char digits[16];
    int length = 0;
    switch (*p) {
      case 'd': {
        const auto value = static_cast<std::int32_t>(va_arg(args, int));
        const std::uint32_t magnitude =
            value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
        const bool zeros = zeroPad && !leftAlign;
        if (value < 0 && zeros) {
          sink.Put('-');  // zero padding goes between the sign and the digits
          width = std::max(width - 1, 0);
        }
        length = std::snprintf(digits, sizeof(digits),
                               value < 0 && !zeros ? "-%" PRIu32 : "%" PRIu32, magnitude);
        PutField(sink, digits, length, width, leftAlign, zeros ? '0' : ' ');
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        const auto value = static_cast<std::uint32_t>(va_arg(args, unsigned int));
        const char* form = *p == 'u' ? "%" PRIu32 : *p == 'x' ? "%" PRIx32 : "%" PRIX32;
        length = std::snprintf(digits, sizeof(digits), form, value);
        PutField(sink, digits, length, width, leftAlign, zeroPad && !leftAlign ? '0' : ' ');
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        text = text != nullptr ? text : "(null)";
        const auto textLength = static_cast<int>(
            std::min<std::size_t>(std::strlen(text), static_cast<std::size_t>(kMostCharacters)));
        PutField(sink, text, textLength, width, leftAlign, ' ');
        break;
      }
      default: {
        const std::size_t rest = std::strlen(conversion);
        std::fprintf(stderr, "standin: wsprintfA does not do the conversion at \"%s\"\n",
                     conversion);
        sink.Put(conversion, rest);
        return sink.Finish();
      }
    }
  }
  return sink.Finish();
}

}  // namespace

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  if (auto answer =
          standin::HookCall("wsprintfA", {standin::Arg(buffer), standin::Arg(format)}, {format})) {
    return static_cast<int>(*answer);
  }
  if (buffer == nullptr || format == nullptr) {
    return 0;
  }
  va_list args;
  va_start(args, format);
  const int written = FormatText(buffer, format, args);
  va_end(args);
  return written;
}
