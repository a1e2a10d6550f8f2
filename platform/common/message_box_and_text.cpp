// Message boxes and the platform's printf-style formatting.
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "common/backend.h"
#include "common/intercept.h"
#include "standin/windows.h"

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

struct FieldSpec {
  bool leftAlign = false;
  bool zeroPad = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;
};

// Writes `text` (`length` characters) in its field: padded to the width, left or right.
void PutField(TextSink& sink, const FieldSpec& spec, const char* text, int length, char pad) {
  const int padding = spec.width > length ? spec.width - length : 0;
  if (!spec.leftAlign) {
    sink.Repeat(pad, padding);
  }
  for (int i = 0; i < length; ++i) {
    sink.Put(text[i]);
  }
  if (spec.leftAlign) {
    sink.Repeat(' ', padding);
  }
}

// Integers are the platform's 32-bit ones, with or without the 'l' size ('h' is 16-bit).
void PutInteger(TextSink& sink, FieldSpec spec, char conversion, char size, va_list& args) {
  std::uint32_t magnitude = 0;
  bool negative = false;
  if (conversion == 'd' || conversion == 'i') {
    std::int32_t value = static_cast<std::int32_t>(va_arg(args, int));
    if (size == 'h') {
      value = static_cast<std::int16_t>(value);
    }
    negative = value < 0;
    magnitude =
        negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  } else {
    magnitude = va_arg(args, unsigned int);
    if (size == 'h') {
      magnitude &= 0xFFFFu;
    }
  }
  const unsigned base = (conversion == 'x' || conversion == 'X') ? 16 : 10;
  const char* digits = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";

  char text[16];
  int length = 0;
  do {
    text[length++] = digits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  while (length < spec.precision && length < static_cast<int>(sizeof(text)) - 3) {
    text[length++] = '0';
  }
  const char* prefix =
      negative ? "-" : (spec.alternate && base == 16 ? (conversion == 'X' ? "0X" : "0x") : "");
  const int prefixLength = static_cast<int>(std::strlen(prefix));

  // Zero padding goes between the sign or prefix and the digits.
  const int digitsWidth = spec.width - prefixLength;
  if (spec.zeroPad && !spec.leftAlign && spec.precision < 0) {
    for (const char* p = prefix; *p != '\0'; ++p) {
      sink.Put(*p);
    }
    sink.Repeat('0', digitsWidth - length);
  } else {
    if (!spec.leftAlign) {
      sink.Repeat(' ', spec.width - length - prefixLength);
    }
    for (const char* p = prefix; *p != '\0'; ++p) {
      sink.Put(*p);
    }
  }
  for (int i = length - 1; i >= 0; --i) {
    sink.Put(text[i]);
  }
  if (spec.leftAlign) {
    sink.Repeat(' ', spec.width - length - prefixLength);
  }
}

int FormatText(char* buffer, const char* format, va_list& args) {
  TextSink sink(buffer);
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      sink.Put(*p);
      continue;
    }
    ++p;
    FieldSpec spec;
    for (;; ++p) {
      if (*p == '-') {
        spec.leftAlign = true;
      } else if (*p == '0') {
        spec.zeroPad = true;
      } else if (*p == '#') {
        spec.alternate = true;
      } else {
        break;
      }
    }
    while (*p >= '0' && *p <= '9') {
      spec.width = spec.width * 10 + (*p++ - '0');
      spec.width = spec.width > kMostCharacters ? kMostCharacters : spec.width;
    }
    if (*p == '.') {
      spec.precision = 0;
      for (++p; *p >= '0' && *p <= '9'; ++p) {
        spec.precision = spec.precision * 10 + (*p - '0');
        spec.precision = spec.precision > kMostCharacters ? kMostCharacters : spec.precision;
      }
    }
    char size = '\0';
    if (*p == 'l' || *p == 'h') {
      size = *p++;
    }
    switch (*p) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
        PutInteger(sink, spec, *p, size, args);
        break;
      case 'c': {
        const char c = static_cast<char>(va_arg(args, int));
        PutField(sink, spec, &c, 1, ' ');
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        text = text ? text : "(null)";
        int length = 0;
        while (text[length] != '\0' && (spec.precision < 0 || length < spec.precision)) {
          ++length;
        }
        PutField(sink, spec, text, length, ' ');
        break;
      }
      case '\0':
        return sink.Finish();  // a lone '%' at the end
      default:
        sink.Put(*p);  // "%%", and anything unknown, stands for itself
        break;
    }
  }
  return sink.Finish();
}

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  using standin::Arg;
  if (auto answer = standin::InterceptCall(
          "MessageBoxA", {Arg(owner), Arg(text), Arg(caption), Arg(type)}, {text, caption})) {
    return static_cast<int>(*answer);
  }
  // Only MB_OK is offered, so the box always closes with its OK button.
  standin::TheBackend().ShowMessageBox(owner, text ? text : "", caption ? caption : "Error");
  return IDOK;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  if (auto answer = standin::InterceptCall(
          "wsprintfA", {standin::Arg(buffer), standin::Arg(format)}, {format})) {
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
