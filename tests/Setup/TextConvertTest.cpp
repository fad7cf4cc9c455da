// Tests of the conversions between wide texts and UTF-8 or ANSI.
#include "Setup/Setup/textConvert.hpp"

#include <gtest/gtest.h>

TEST(TextConvertTest, Utf8ToWide)
{
  struct { const char *bytes; int size; const wchar_t *expected; } cases[] = {
    {"plain", -1, L"plain"},
    {"caf\xC3\xA9", -1, L"caf\u00E9"},
    {"\xE2\x82\xAC 5", -1, L"\u20AC 5"},
    {"abcdef", 3, L"abc"},
    {"a\xFF" "b", -1, L"a\uFFFD" "b"}, // a byte that starts no sequence
    {"", -1, L""},
    {nullptr, -1, L""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.expected, Utf8ToWide(c.bytes, c.size)) << (c.bytes ? c.bytes : "(null)");
}

TEST(TextConvertTest, WideToNarrow)
{
  EXPECT_STREQ("caf\xC3\xA9", WideToUtf8(L"caf\u00E9"));
  EXPECT_STREQ("setup.csv", WideToAnsi(L"setup.csv"));
  EXPECT_STREQ("", WideToAnsi(nullptr));
}
