// wsprintfA: the platform's 32-bit integers whatever the size letter, fields, and the limit.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>
#include "scripted/scripted_backend.h"

namespace {

class WsprintfTest : public ::testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
  char text_[1100];
};

struct OneNumber {
  const char* format;
  std::int32_t value;
  const char* expected;
};

void PrintTo(const OneNumber& row, std::ostream* out) {
  *out << '"' << row.format << "\" with " << row.value;
}

class WsprintfNumberTest : public WsprintfTest, public ::testing::WithParamInterface<OneNumber> {};

TEST_P(WsprintfNumberTest, FormatsOneNumber) {
  const OneNumber& row = GetParam();
  const int written = wsprintfA(text_, row.format, row.value);
  EXPECT_STREQ(text_, row.expected);
  EXPECT_EQ(written, static_cast<int>(std::string(row.expected).size()));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, WsprintfNumberTest,
    ::testing::Values(OneNumber{"code %08lX\n", static_cast<std::int32_t>(0x887601C2u),
                                "code 887601C2\n"},
                      OneNumber{"%08lX", 0, "00000000"}, OneNumber{"%08lx", 0x1C2, "000001c2"},
                      OneNumber{"%lX", -1, "FFFFFFFF"}, OneNumber{"%d", -42, "-42"},
                      OneNumber{"%ld", INT32_MIN, "-2147483648"}, OneNumber{"%u", -1, "4294967295"},
                      OneNumber{"%05d", -42, "-0042"}, OneNumber{"%5d|", 42, "   42|"},
                      OneNumber{"%-5d|", 42, "42   |"}, OneNumber{"%#x", 255, "0xff"},
                      OneNumber{"%.3d", 7, "007"}, OneNumber{"%hd", 0x12345, "9029"},
                      OneNumber{"%c!", 'Q', "Q!"}, OneNumber{"100%% %d", 5, "100% 5"}));

TEST_F(WsprintfTest, FormatsTextsWithWidthAndPrecision) {
  wsprintfA(text_, "[%s] [%6s] [%-6s] [%.2s]", "bump", "pcx", "pcx", "Quillmere");
  EXPECT_STREQ(text_, "[bump] [   pcx] [pcx   ] [Qu]");
}

TEST_F(WsprintfTest, StopsAt1024Characters) {
  const std::string longText(2000, 'x');
  const int written = wsprintfA(text_, "%s%s", longText.c_str(), "tail");
  EXPECT_EQ(written, 1024);
  EXPECT_EQ(std::string(text_), std::string(1024, 'x'));
}

}  // namespace
