// Tests of FormatText, FormatInt and FormatByteSize.
#include "Es/Strings/formatText.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST(FormatTextTest, FormatsAndCutsAt1023Chars)
{
  EXPECT_STREQ("7 items in 'bank'", FormatText("%d items in '%s'", 7, "bank").Data());
  // An empty result holds no shared text, so its count is 0.
  EXPECT_EQ(0, FormatText("%s", "").GetRefCount());
  // Output is cut at 1023 characters: 1022 and 1023 pass whole, 1024 and 5000 are cut to 1023.
  struct { size_t length; int expected; } cases[] = {{1022, 1022}, {1023, 1023}, {1024, 1023}, {5000, 1023}};
  for (const auto &c : cases)
  {
    RString s = FormatText("%s", std::string(c.length, 'q').c_str());
    EXPECT_EQ(c.expected, s.GetLength()) << c.length;
    EXPECT_EQ(std::string(c.expected, 'q'), s.Data());
  }
}

TEST(FormatTextTest, FormatInt)
{
  EXPECT_STREQ("0", FormatInt(0).Data());
  // INT_MIN, whose magnitude does not fit in an int, is still written in full.
  EXPECT_STREQ("-2147483648", FormatInt(INT_MIN).Data());
  EXPECT_STREQ("2147483647", FormatInt(INT_MAX).Data());
}

TEST(FormatTextTest, FormatByteSize)
{
  // Units are of 1024; a value shows one decimal below 9.5 units and none from there on: 9727 /
  // 1024 = 9.499 gives 9.5 KB, 9728 / 1024 = 9.5 gives 10 KB; from 999.5 units it moves up a unit,
  // so 1023488 / 1024 = 999.5 gives 1.0 MB.
  struct { unsigned long long value; const char *expected; } unsignedCases[] = {
    {0, "0 B"}, {999, "999 B"}, {1000, "1.0 KB"}, {9727, "9.5 KB"}, {9728, "10 KB"}, {1023487, "999 KB"},
    {1023488, "1.0 MB"}, {9961471, "9.5 MB"}, {9961472, "10 MB"}, {1048051711, "999 MB"},
    {1048051712, "1.0 GB"}, {4294967295u, "4.0 GB"}, {10200547327ull, "9.5 GB"}, {10200547328ull, "10 GB"},
  };
  for (const auto &c : unsignedCases)
  {
    EXPECT_STREQ(c.expected, FormatByteSize(c.value).Data()) << c.value;
    // The unsigned-int overload must agree for every value that fits in it.
    if (c.value <= UINT_MAX)
    {
      EXPECT_STREQ(c.expected, FormatByteSize(static_cast<unsigned>(c.value)).Data()) << c.value;
    }
  }

  // GB is the largest unit, so LLONG_MIN comes out as -(2^63 / 2^30) = -8589934592 GB.
  struct { long long value; const char *expected; } signedCases[] = {
    {-5, "-5 B"}, {-999, "-999 B"}, {-1000, "-1.0 KB"}, {-9728, "-10 KB"}, {5, "5 B"},
    {-10200547328ll, "-10 GB"}, {LLONG_MIN, "-8589934592 GB"},
  };
  for (const auto &c : signedCases) EXPECT_STREQ(c.expected, FormatByteSize(c.value).Data()) << c.value;
}
