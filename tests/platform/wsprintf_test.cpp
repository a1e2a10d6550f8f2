// wsprintfA: the conversions the program uses, with the platform's 32-bit integers whatever
// the size letter, fields and the limit; every other conversion refused where it can be seen.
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
  const char* what;  // the case's name
  const char* format;
  std::int32_t value;
  const char* expected;
  bool refused = false;  // stderr names the conversion
};

void PrintTo(const OneNumber& row, std::ostream* out) {
  *out << '"' << row.format << "\" with " << row.value;
}

class WsprintfNumberTest : public WsprintfTest, public ::testing::WithParamInterface<OneNumber> {};

TEST_P(WsprintfNumberTest, FormatsOneNumberOrRefusesTheConversion) {
  const OneNumber& row = GetParam();
  ::testing::internal::CaptureStderr();
  const int written = wsprintfA(text_, row.format, row.value);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_STREQ(text_, row.expected);
  EXPECT_EQ(written, static_cast<int>(std::string(row.expected).size()));
  EXPECT_EQ(told.find("does not do") != std::string::npos, row.refused) << told;
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, WsprintfNumberTest,
    ::testing::Values(
        // What the program formats: a result code.
        OneNumber{"ResultCode", "code %08lX\n", static_cast<std::int32_t>(0x887601C2u),
                  "code 887601C2\n"},
        OneNumber{"HexOfZero", "%08lX", 0, "00000000"},
        OneNumber{"LowerCaseHex", "%08lx", 0x1C2, "000001c2"},
        OneNumber{"HexOfMinusOne", "%lX", -1, "FFFFFFFF"}, OneNumber{"Negative", "%d", -42, "-42"},
        OneNumber{"LongMinimum", "%ld", INT32_MIN, "-2147483648"},
        OneNumber{"UnsignedOfMinusOne", "%u", -1, "4294967295"},
        OneNumber{"ZeroPaddedNegative", "%05d", -42, "-0042"},
        OneNumber{"RightInAField", "%5d|", -42, "  -42|"},
        OneNumber{"LeftInAField", "%-5d|", 42, "42   |"},
        OneNumber{"PercentSign", "100%% %d", 5, "100% 5"},
        // Anything else is copied as it stands, with the rest of the format, and told.
        OneNumber{"AlternateFormRefused", "a %#x b %d", 255, "a %#x b %d", true},
        OneNumber{"PrecisionRefused", "%.3d", 7, "%.3d", true},
        OneNumber{"ShortRefused", "%hd", 7, "%hd", true},
        OneNumber{"CharacterRefused", "%c!", 'Q', "%c!", true},
        OneNumber{"LonePercentRefused", "%", 0, "%", true}),
    [](const ::testing::TestParamInfo<OneNumber>& info) { return std::string(info.param.what); });

TEST_F(WsprintfTest, FormatsTextsInTheirFields) {
  wsprintfA(text_, "[%s] [%6s] [%-6s] [%s]", "bump", "pcx", "pcx", nullptr);
  EXPECT_STREQ(text_, "[bump] [   pcx] [pcx   ] [(null)]");
}

TEST_F(WsprintfTest, StopsAt1024Characters) {
  const std::string longText(2000, 'x');
  const int written = wsprintfA(text_, "%s%s", longText.c_str(), "tail");
  EXPECT_EQ(written, 1024);
  EXPECT_EQ(std::string(text_), std::string(1024, 'x'));
}

}  // namespace
