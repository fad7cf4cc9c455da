// Tests of the plain text helpers: bounded copies, lengths, lower-case checks.
#include "Es/Strings/strCopy.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(StrCopyTest, CopyLimited)
{
  // n counts the terminator: "abcdef" with n 4 gives "abc", and n 1 gives only the terminator.
  struct { const char *src; size_t n; std::string expected; } cases[] = {
    {"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"abc", 1, ""}, {"", 8, ""},
  };
  for (const auto &c : cases)
  {
    char buffer[8];
    // The '#' fill makes a missing terminator show up in the comparison.
    std::memset(buffer, '#', sizeof(buffer));
    StrCopyLimited(buffer, c.src, c.n);
    EXPECT_EQ(c.expected, buffer) << c.src << " " << c.n;
  }
  char untouched[2] = {'#', '#'};
  // With n 0, nothing is written, not even a terminator.
  StrCopyLimited(untouched, "abc", 0);
  EXPECT_EQ('#', untouched[0]);
}

TEST(StrCopyTest, AppendLimited)
{
  // n is the whole buffer size, existing text included: "ab" plus "cdefgh" with n 5 gives "abcd".
  // A buffer already holding 4 characters with n 5 stays unchanged.
  struct { const char *start; const char *src; size_t n; std::string expected; } cases[] = {
    {"ab", "cd", 8, "abcd"}, {"ab", "cdefgh", 5, "abcd"}, {"abcd", "x", 5, "abcd"}, {"", "xyz", 3, "xy"},
  };
  for (const auto &c : cases)
  {
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    std::strcpy(buffer, c.start);
    StrAppendLimited(buffer, c.src, c.n);
    EXPECT_EQ(c.expected, buffer) << c.start << "+" << c.src;
  }
  char noTerminator[4] = {'a', 'b', 'c', 'd'};
  StrAppendLimited(noTerminator, "x", sizeof(noTerminator));
  EXPECT_EQ(0, std::memcmp(noTerminator, "abcd", 4)) << "nothing when no terminator lies within n";
}

TEST(StrCopyTest, CopyPastEndAndWideLength)
{
  char buffer[16];
  // Returns the address just past the copied terminator (buffer + 4 for "abc"), so appending
  // starts one character back, over the terminator.
  char *behind = StrCopyPastEnd(buffer, "abc");
  EXPECT_EQ(buffer + 4, behind);
  StrCopyPastEnd(behind - 1, "de");
  EXPECT_STREQ("abcde", buffer);

  // A null text has length 0, and the limit caps the count.
  EXPECT_EQ(0, WideLengthLimited(nullptr, 10));
  EXPECT_EQ(5, WideLengthLimited(L"wider", 10));
  EXPECT_EQ(3, WideLengthLimited(L"wider", 3));
  EXPECT_TRUE(IsLowerCaseText(L"wide 1"));
  EXPECT_FALSE(IsLowerCaseText(L"Wide"));
}
