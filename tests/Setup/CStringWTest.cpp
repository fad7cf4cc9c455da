// Tests of CStringW: searching, parts, changes in place, the buffer interface.
#include "Setup/WinApp/cStringW.hpp"

#include <gtest/gtest.h>

TEST(CStringWTest, SearchAndParts)
{
  CStringW s(L"C:\\Games\\setup.dat");
  // The search from index 3 passes the drive's separator at index 2 and stops at the one before
  // "setup", at 8.
  EXPECT_EQ(2, s.Find(L'\\'));
  EXPECT_EQ(8, s.Find(L'\\', 3));
  EXPECT_EQ(-1, s.Find(L'\\', 100));
  EXPECT_EQ(9, s.Find(L"setup"));
  EXPECT_EQ(4, s.Find(L"", 4)) << "an empty text is found where the search starts";
  // The match at 9 begins before the start at 10, so it is not found.
  EXPECT_EQ(-1, s.Find(L"setup", 10));
  EXPECT_EQ(8, s.ReverseFind(L'\\'));
  // The first character found from either set is taken: ':' at 1 comes before '.' at 14.
  EXPECT_EQ(1, s.FindOneOf(L":."));
  EXPECT_EQ(L"C:\\", s.Left(3));
  EXPECT_EQ(L"setup.dat", s.Mid(9));
  EXPECT_EQ(L"set", s.Mid(9, 3));
  EXPECT_EQ(L"dat", s.Right(3));
  // Out-of-range positions and counts are clamped, never an error.
  EXPECT_EQ(s, s.Left(100));
  EXPECT_EQ(L"", s.Mid(100));
  // A negative start is moved to 0 and keeps its count of 2; it does not shrink the count.
  EXPECT_EQ(L"C:", s.Mid(-5, 2));
  EXPECT_EQ(s, s.Right(100));
  EXPECT_EQ(L"", s.Left(-1));
  // An index past the end reads as 0, with no error.
  EXPECT_EQ(0, s.GetAt(100));
}

TEST(CStringWTest, ChangesInPlace)
{
  // Each case gives the text, the search, the replacement, the count Replace returns and the
  // result. A null replacement deletes each match. An empty search changes nothing. "aaa" holds
  // one match of "aa", found from the left.
  struct { const wchar_t *text, *from, *to; int count; const wchar_t *expected; } cases[] = {
    {L"a%0b%0", L"%0", L"X", 2, L"aXbX"},
    {L"%0", L"%0", L"%0%0", 1, L"%0%0"}, // the inserted text is not searched again
    {L"aaa", L"aa", L"b", 1, L"ba"},
    {L"abc", L"", L"x", 0, L"abc"},
    {L"abc", L"b", nullptr, 1, L"ac"},
  };
  for (const auto &c : cases)
  {
    CStringW s(c.text);
    EXPECT_EQ(c.count, s.Replace(c.from, c.to)) << c.text;
    EXPECT_EQ(c.expected, s) << c.text;
  }
  CStringW s(L"abc");
  // Insert and Delete return the new length. Insert at 100 appends at the end, giving "aXYbc!!" of
  // 7.
  EXPECT_EQ(5, s.Insert(1, L"XY"));
  EXPECT_EQ(L"aXYbc", s);
  EXPECT_EQ(7, s.Insert(100, L"!!"));
  // The three characters from 1, "XYb", go, leaving 4; a start past the end deletes nothing.
  EXPECT_EQ(4, s.Delete(1, 3));
  EXPECT_EQ(L"ac!!", s);
  EXPECT_EQ(4, s.Delete(10, 1));
  EXPECT_EQ(2, s.Replace(L'!', L'?'));
  EXPECT_EQ(L"AC??", s.MakeUpper());
  EXPECT_EQ(L"ac??", s.MakeLower());
  CStringW padded(L" \t x y \r\n");
  // Spaces, tabs, CR and LF go from both ends, while the inner space stays.
  EXPECT_EQ(L"x y", padded.Trim());
}

TEST(CStringWTest, CompareAndJoin)
{
  CStringW s(L"-doNotRunM");
  EXPECT_EQ(0, s.CompareNoCase(L"-DONOTRUNM"));
  // 'd' sorts before 'e', so the comparison is negative.
  EXPECT_GT(0, s.CompareNoCase(L"-e"));
  EXPECT_LT(0, s.CompareNoCase(L"-a"));
  EXPECT_NE(0, s.CompareNoCase(L"-doNotRun"));
  // An empty string compares equal to null.
  EXPECT_EQ(0, CStringW().CompareNoCase(nullptr));
  EXPECT_TRUE(CStringW(L"ab") < CStringW(L"b"));
  EXPECT_EQ(L"x\\y.z", CStringW(L"x") + L'\\' + L"y" + CStringW(L".z"));
  // A count longer than the text stops at its terminator, so the first part is "ab". A count of 2
  // cuts "abc" to "ab".
  EXPECT_EQ(L"abab", CStringW(L"ab", 10) + CStringW(L"abc", 2));
  EXPECT_EQ(L"---", CStringW(L'-', 3));
  EXPECT_TRUE(CStringW(static_cast<const wchar_t *>(nullptr)).IsEmpty());
}

TEST(CStringWTest, BufferForCInterfaces)
{
  CStringW s(L"old");
  wchar_t *buffer = s.GetBuffer(10);
  EXPECT_EQ(L'o', buffer[0]) << "the buffer holds the current text";
  buffer[0] = L'n';
  buffer[1] = L'e';
  buffer[2] = L'w';
  buffer[3] = 0;
  // With no length, the text is measured up to the 0 written at index 3.
  s.ReleaseBuffer();
  EXPECT_EQ(L"new", s);
  EXPECT_EQ(3, s.GetLength());
  s.GetBuffer(8)[5] = L'x';
  // The length given wins over the terminator, so the 'x' written at index 5 is dropped.
  s.ReleaseBuffer(2);
  EXPECT_EQ(L"ne", s);
}
