// The ASCII case-insensitive compares: only 'A' to 'Z' fold, bytes compare unsigned.
#include <gtest/gtest.h>

#include "Es/Strings/asciiNoCase.hpp"

namespace
{
int Sign(int value) { return (value > 0) - (value < 0); }
}

TEST(AsciiNoCaseTest, CompareEqualsStartsAndEnds)
{
  struct Case
  {
    const char *text, *other;
    int sign;        ///< of AsciiCompareNoCase(text, other)
    bool starts;     ///< AsciiStartsWithNoCase(text, other)
    bool ends;       ///< AsciiEndsWithNoCase(text, other)
  } cases[] = {
    {"LANGUAGE", "language", 0, true, true},
    {"", "", 0, true, true},
    {"Data\\File.txt", "dATA\\", 1, true, false},
    {"abc", "", 1, true, true},
    {"ab", "abc", -1, false, false},
    {"file.GZ", ".gz", 1, false, true},
    {"gz", "file.gz", 1, false, false},
    // Only A-Z fold: "@" and "`" differ in the bit that folds letters, and so do Latin-1 letters.
    {"@", "`", -1, false, false},
    {"[", "{", -1, false, false},
    {"\xC1", "\xE1", -1, false, false},
    {"\xC9t\xE9", "\xE9", -1, false, true},
    // Bytes compare as unsigned values.
    {"\x80", "a", 1, false, false},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(c.sign, Sign(AsciiCompareNoCase(c.text, c.other))) << c.text << " / " << c.other;
    EXPECT_EQ(-c.sign, Sign(AsciiCompareNoCase(c.other, c.text))) << c.text << " / " << c.other;
    EXPECT_EQ(c.sign == 0, AsciiEqualsNoCase(c.text, c.other)) << c.text << " / " << c.other;
    EXPECT_EQ(c.starts, AsciiStartsWithNoCase(c.text, c.other)) << c.text << " / " << c.other;
    EXPECT_EQ(c.ends, AsciiEndsWithNoCase(c.text, c.other)) << c.text << " / " << c.other;
  }
}

TEST(AsciiNoCaseTest, EqualsOverACount)
{
  EXPECT_TRUE(AsciiEqualsNoCase("BANKx", "bank", 4));
  EXPECT_FALSE(AsciiEqualsNoCase("BANKx", "bank", 5));
  EXPECT_FALSE(AsciiEqualsNoCase("BA", "BANK", 4)); // one text ends early
  EXPECT_TRUE(AsciiEqualsNoCase("ab\0X", "AB\0Y", 4)); // both end at the same place
  EXPECT_TRUE(AsciiEqualsNoCase("x", "y", 0));
}
