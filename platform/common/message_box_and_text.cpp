// Message boxes and the platform's printf-style formatting.
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include <windows.h>
#include "common/backend.h"
#include "common/call_hook.h"

namespace {

// The platform's limit for one formatted text, not counting the terminator.
constexpr int kMostCharacters = 1024;

// Appends to a buffer that silently stops at kMostCharacters.
class TextSink {
 public:
  // The buffer belongs to the caller and must have room for 1025 bytes, the longest text and its
  // terminator, since no size is passed in.
  explicit TextSink(char* buffer) : buffer_(buffer) {}

  void Put(char c) {
    // Characters past the limit are dropped, so length_ stops at 1024 and that index stays free
    // for the terminator.
    if (length_ < kMostCharacters) {
      buffer_[length_++] = c;
    }
  }
  // A count of zero or less writes nothing. PutInteger relies on this when the text is wider than
  // its field.
  void Repeat(char c, int count) {
    for (int i = 0; i < count; ++i) {
      Put(c);
    }
  }
  // Returns the length without the terminator, which is what wsprintfA reports.
  int Finish() {
    buffer_[length_] = '\0';
    return length_;
  }

 private:
  char* buffer_;
  int length_ = 0;
};

// One parsed conversion. A precision of -1 means none was given, while a '.' without digits gives
// 0.
struct Field {
  bool leftAlign = false;
  bool zeroPad = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;
};

// Writes `text` (`length` characters) in its field: padded to the width, left or right.
void PutField(TextSink& sink, const Field& field, const char* text, int length, char pad) {
  // A text longer than the width is written whole; the width never cuts it.
  const int padding = field.width > length ? field.width - length : 0;
  if (!field.leftAlign) {
    sink.Repeat(pad, padding);
  }
  for (int i = 0; i < length; ++i) {
    sink.Put(text[i]);
  }
  if (field.leftAlign) {
    sink.Repeat(' ', padding);
  }
}

// Integers are the platform's 32-bit ones, with or without the 'l' size ('h' is 16-bit).
void PutInteger(TextSink& sink, Field field, char conversion, char size, va_list& args) {
  std::uint32_t magnitude = 0;
  bool negative = false;
  if (conversion == 'd' || conversion == 'i') {
    std::int32_t value = static_cast<std::int32_t>(va_arg(args, int));
    // Keeps the low 16 bits with their sign, so 40000 under %hd prints as -25536.
    if (size == 'h') {
      value = static_cast<std::int16_t>(value);
    }
    negative = value < 0;
    // Negating as unsigned also works for -2147483648, whose magnitude 2147483648 does not fit a
    // signed 32-bit integer.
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
  // Digits are stored last one first, 305 as '5', '0', '3', and written out backwards below. The
  // loop runs at least once, so zero gives "0".
  do {
    text[length++] = digits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  // Precision adds leading zeros, which come last in the reversed text. The bound stops them at 13
  // digits, inside the array.
  while (length < field.precision && length < static_cast<int>(sizeof(text)) - 3) {
    text[length++] = '0';
  }
  const char* prefix =
      negative ? "-" : (field.alternate && base == 16 ? (conversion == 'X' ? "0X" : "0x") : "");
  const int prefixLength = static_cast<int>(std::strlen(prefix));

  // Zero padding goes between the sign or prefix and the digits.
  const int digitsWidth = field.width - prefixLength;
  // An explicit precision or left alignment turns zero padding off. With %05d, -42 has digitsWidth
  // 4 and two digits, so the output is '-', two zeros and "42": "-0042".
  if (field.zeroPad && !field.leftAlign && field.precision < 0) {
    for (const char* p = prefix; *p != '\0'; ++p) {
      sink.Put(*p);
    }
    sink.Repeat('0', digitsWidth - length);
  } else {
    if (!field.leftAlign) {
      sink.Repeat(' ', field.width - length - prefixLength);
    }
    for (const char* p = prefix; *p != '\0'; ++p) {
      sink.Put(*p);
    }
  }
  for (int i = length - 1; i >= 0; --i) {
    sink.Put(text[i]);
  }
  if (field.leftAlign) {
    sink.Repeat(' ', field.width - length - prefixLength);
  }
}

// The argument list is passed by reference so that what PutInteger takes from it also moves it on
// for the next conversion here.
int FormatText(char* buffer, const char* format, va_list& args) {
  TextSink sink(buffer);
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      sink.Put(*p);
      continue;
    }
    ++p;
    Field field;
    // Flags may come in any order. A leading '0' is taken here, so the width of "%05d" is 5.
    for (;; ++p) {
      if (*p == '-') {
        field.leftAlign = true;
      } else if (*p == '0') {
        field.zeroPad = true;
      } else if (*p == '#') {
        field.alternate = true;
      } else {
        break;
      }
    }
    while (*p >= '0' && *p <= '9') {
      field.width = field.width * 10 + (*p++ - '0');
      // Capping after each digit keeps a long run of digits from overflowing the int.
      field.width = field.width > kMostCharacters ? kMostCharacters : field.width;
    }
    if (*p == '.') {
      field.precision = 0;
      for (++p; *p >= '0' && *p <= '9'; ++p) {
        field.precision = field.precision * 10 + (*p - '0');
        field.precision = field.precision > kMostCharacters ? kMostCharacters : field.precision;
      }
    }
    char size = '\0';
    // 'l' is read past and changes nothing, as int and long conversions are both 32-bit here.
    if (*p == 'l' || *p == 'h') {
      size = *p++;
    }
    switch (*p) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
        PutInteger(sink, field, *p, size, args);
        break;
      case 'c': {
        const char c = static_cast<char>(va_arg(args, int));
        PutField(sink, field, &c, 1, ' ');
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        text = text ? text : "(null)";
        int length = 0;
        // Precision limits how much of the text is taken: "%.3s" with "abcdef" writes "abc".
        while (text[length] != '\0' && (field.precision < 0 || length < field.precision)) {
          ++length;
        }
        PutField(sink, field, text, length, ' ');
        break;
      }
      case '\0':
        // Returning here keeps the loop's ++p from stepping past the terminator.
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
  if (auto answer = standin::HookCall(
          "MessageBoxA", {Arg(owner), Arg(text), Arg(caption), Arg(type)}, {text, caption})) {
    return static_cast<int>(*answer);
  }
  // Only MB_OK is offered, so the box always closes with its OK button.
  standin::ShowMessageBox(owner, text ? text : "", caption ? caption : "Error");
  return IDOK;
}

// The hook sees only the buffer's address and the format, not the variable arguments. When it
// answers, the buffer is left unwritten.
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
