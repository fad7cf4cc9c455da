// Tests of the narrow-to-wide conversions of the code page seam.
#include "Es/Strings/codePage.hpp"

#include <gtest/gtest.h>

TEST(CodePageTest, Utf8ToWide)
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
