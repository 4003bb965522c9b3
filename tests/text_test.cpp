// Text crossing between the program's Windows-1252 bytes and the desktop's
// UTF-8: what the clipboard carries each way, and what a key types.
#include <gtest/gtest.h>

#include <string>

#include "exchange.h"

namespace {

// name becomes the test's name suffix through the instantiation lambdas.
struct Case {
  const char* name;
  std::string in, out;
};

class CopiedText : public testing::TestWithParam<Case> {};
TEST_P(CopiedText, LeavesAsUtf8WithLfLineEnds) {
  EXPECT_EQ(AnsiToUtf8Lines(GetParam().in), GetParam().out);
}
// Every CR LF, lone CR and lone LF becomes one LF: "\r\r\n\n\n\r" is CR, CR LF, LF, LF, CR, five
// ends in all; high bytes become two or three UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopiedText,
    testing::Values(
        Case{"CrLf", "a\r\nb", "a\nb"},
        Case{"LoneCrAndLf", "a\rb\nc", "a\nb\nc"},
        Case{"LineEndsInARow", "\r\r\n\n\n\r", "\n\n\n\n\n"},
        Case{"HighBytes", "\xE9\x80\x9F\xFF", "\xC3\xA9\xE2\x82\xAC\xC5\xB8\xC3\xBF"},
        Case{"UndefinedBytesAsC1Controls", "\x81\x9D", "\xC2\x81\xC2\x9D"}),
    [](const auto& info) { return std::string(info.param.name); });

class PastedText : public testing::TestWithParam<Case> {};
TEST_P(PastedText, BecomesWindows1252WithCrLfLineEnds) {
  EXPECT_EQ(Utf8ToAnsiLines(GetParam().in), GetParam().out);
  // The in-place conversion must give the same bytes as the copying one.
  std::string inPlace = GetParam().in;
  Utf8ToAnsiLinesInPlace(inPlace);
  EXPECT_EQ(inPlace, GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, PastedText,
    testing::Values(
        Case{"Lf", "a\nb\n", "a\r\nb\r\n"},
        Case{"CrLfStaysOne", "a\r\nb", "a\r\nb"},
        Case{"LoneCr", "a\rb", "a\r\nb"},
        Case{"LineEndsFirstAndLast", "\n\r\r\n\ra\n", "\r\n\r\n\r\n\r\na\r\n"},
        Case{"Latin", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
        Case{"MissingCharacters", "\xE4\xB8\xAD\xF0\x9F\x98\x80!", "?" "?!"},
        Case{"InvalidBytesOneByOne", "\xFF\xC3(\xED\xA0\x80", "?" "?(" "???"},
        Case{"AZeroByteEndsIt", std::string("ab\0cd", 5), "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

// The conversions without Lines leave CR and LF as they are.
TEST(TypedText, KeepsItsLineEndsAsTheyCome) {
  EXPECT_EQ(Utf8ToAnsi("\xC3\xBC\n"), "\xFC\n");
  EXPECT_EQ(AnsiToUtf8("\xA3\r"), "\xC2\xA3\r");
}

// The 253 bytes from 1 to 255 without CR and LF must come back unchanged; zero is left out because
// a zero byte ends the text.
TEST(PastedText, EveryByteValueSurvivesTheRoundTripButTheLineEnds) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToAnsiLines(AnsiToUtf8Lines(all)), all);
}

}  // namespace
