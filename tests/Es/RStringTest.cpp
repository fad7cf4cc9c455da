// Tests of RString, RStringW and CompactBuf: sharing, copy on write, the builders, conversion.
#include "Es/Strings/rString.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Es/Strings/codePage.hpp"
#include "tests/support/recordingFrame.hpp"

TEST(RStringTest, EmptyFormsAreNull)
{
  const char *nullText = nullptr;
  // Default, empty, null and empty-plus-empty construction all hold no block.
  RString forms[] = {RString(), RString(""), RString(nullText), RString("", "")};
  for (const RString &s : forms)
  {
    EXPECT_EQ(0, s.GetRefCount()) << "no block";
    // This is pointer equality: every empty string points at the one shared RStringEmptyText, so
    // Data is never null.
    EXPECT_EQ(RStringEmptyText, s.Data());
    EXPECT_EQ(0, s.GetLength());
    EXPECT_TRUE(s.IsEmpty());
  }
}

TEST(RStringTest, CopiesShareAndWritersUnshare)
{
  RString first("text");
  // A copy shares the block: both have the same pointer and a count of 2.
  RString copy = first;
  EXPECT_EQ(first.Data(), copy.Data());
  EXPECT_EQ(2, first.GetRefCount());

  // Writing through a shared block copies it first, so first keeps "text" and its count drops to
  // 1.
  copy.MutableText()[0] = 'n';
  EXPECT_STREQ("text", first.Data());
  EXPECT_STREQ("next", copy.Data());
  EXPECT_EQ(1, first.GetRefCount());

  const char *before = first.Data();
  // With a count of 1, MutableText writes in place and the pointer stays the same.
  first.MutableText()[0] = 'T';
  EXPECT_EQ(before, first.Data()) << "the only holder writes in place";
  EXPECT_STREQ("Text", first.Data());

  RString none;
  // An empty string has no block to write into, and asking for one creates none.
  EXPECT_EQ(nullptr, none.MutableText());
  EXPECT_EQ(0, none.GetRefCount());
}

TEST(RStringTest, AssignmentTakesTheNewBlockFirst)
{
  RString a("alpha");
  // Self-assignment keeps the text and a count of 1. The new block is taken before the old one is
  // released, so the block is not freed in between.
  a = a;
  EXPECT_STREQ("alpha", a.Data());
  EXPECT_EQ(1, a.GetRefCount());

  RString b("beta");
  // b lets go of its "beta" block and shares a's, so a's count becomes 2. Assigning an empty
  // string drops it back to 1.
  b = a;
  EXPECT_EQ(2, a.GetRefCount());
  b = RString();
  EXPECT_EQ(1, a.GetRefCount());

  RString c;
  // Attach takes over the block from CreateData without adding a reference, so the count is 1, not
  // 2.
  c.Attach(RString::CreateData("gamma"));
  EXPECT_STREQ("gamma", c.Data());
  EXPECT_EQ(1, c.GetRefCount());
}

TEST(RStringTest, PrepareBuffer)
{
  RString s("old");
  RString other = s;
  // On a shared block, PrepareBuffer(5) gives this string a new block of 5 characters plus
  // terminator, all zero, and other keeps "old". The length is then counted up to the first zero,
  // so it is 3 after writing "abc".
  char *buffer = s.PrepareBuffer(5);
  ASSERT_NE(nullptr, buffer);
  EXPECT_EQ(0, buffer[0]);
  EXPECT_EQ(0, buffer[5]);
  std::strcpy(buffer, "abc");
  EXPECT_EQ(3, s.GetLength());
  EXPECT_STREQ("old", other.Data());

  // A size of 0 drops the block and returns null.
  EXPECT_EQ(nullptr, s.PrepareBuffer(0));
  EXPECT_EQ(0, s.GetRefCount());
}

TEST(RStringTest, FirstCharsConstructor)
{
  // n caps the copy, which also stops at the text's end. n = 0 or an empty text gives no block. A
  // null text gives an empty writable block of n characters, which the lines after the loop fill
  // with 4 characters and a terminator.
  struct { const char *name; const char *text; int n; bool isNull; const char *expected; } cases[] = {
    {"prefix", "abcdef", 3, false, "abc"},
    {"whole text", "abc", 3, false, "abc"},
    {"n beyond the text stops at its end", "ab", 5, false, "ab"},
    {"n = 0", "abc", 0, true, ""},
    {"empty text", "", 3, true, ""},
    {"null text: empty writable block", nullptr, 4, false, ""},
  };
  for (const auto &c : cases)
  {
    RString s(c.text, c.n);
    EXPECT_EQ(c.isNull, s.GetRefCount() == 0) << c.name;
    EXPECT_STREQ(c.expected, s.Data()) << c.name;
  }
  RString writable(nullptr, 4);
  std::strcpy(writable.MutableText(), "wxyz");
  EXPECT_STREQ("wxyz", writable.Data());
}

TEST(RStringTest, Concatenation)
{
  const char *nullText = nullptr;
  EXPECT_STREQ("abcd", RString("ab", "cd").Data());
  // A null half of the two-text constructor counts as empty.
  EXPECT_STREQ("ab", RString("ab", nullText).Data());
  EXPECT_STREQ("cd", RString(nullText, "cd").Data());
  EXPECT_STREQ("abcd", (RString("ab") + RString("cd")).Data());
  EXPECT_STREQ("abcd", (RString("ab") + "cd").Data());
  // Joining an empty string with an empty text yields no block.
  EXPECT_EQ(0, (RString() + "").GetRefCount());
  EXPECT_TRUE(RString("x") == "x");
  EXPECT_TRUE(RString("x") != RString("y"));
  EXPECT_TRUE(RString() == "");
}

TEST(RStringTest, IsLowerCase)
{
  // Only 'A' to 'Z' count as upper case. '@', '[', '`' and '{' lie just outside the letter ranges
  // and are accepted.
  struct { const char *text; bool expected; } cases[] = {
    {"lower case 123", true}, {"", true}, {"mixedCase", false}, {"Z", false}, {"a@[`{", true},
  };
  for (const auto &c : cases) EXPECT_EQ(c.expected, RString(c.text).IsLowerCase()) << c.text;
}

TEST(RStringTest, UnshareCopiesOnlyUpToTheFirstZero)
{
  RString s(nullptr, 6);
  // A 6-character block with a zero in its middle.
  std::memcpy(s.MutableText(), "ab\0cd", 6);
  RString copy = s;
  // Unshare copies only up to the first zero, so the copy has "ab" in a block of its own.
  copy.Unshare();
  EXPECT_STREQ("ab", copy.Data());
  EXPECT_EQ(1, copy.GetRefCount());
}

TEST(RStringTest, WideStrings)
{
  const wchar_t *nullText = nullptr;
  // Empty wide text also has no block and points at the shared RStringWEmptyText.
  RStringW empty(L"");
  EXPECT_EQ(0, empty.GetRefCount());
  EXPECT_EQ(RStringWEmptyText, empty.Data());
  EXPECT_EQ(0, RStringW(nullText).GetLength());

  RStringW w(L"wide");
  EXPECT_EQ(4, w.GetLength());
  RStringW copy = w;
  EXPECT_EQ(2, w.GetRefCount());
  EXPECT_TRUE(RStringW(L"wide text") == (w + L" text"));
  EXPECT_TRUE(RStringW(L"widewide") == (w + copy));
  EXPECT_TRUE(RStringW(L"wid") == RStringW(L"wide", 3));
  EXPECT_EQ(0, RStringW(L"wide", 0).GetRefCount());
  // As with narrow strings, a null text with a count gives a writable block holding a length of 0.
  RStringW writable(nullText, 3);
  EXPECT_NE(0, writable.GetRefCount());
  EXPECT_EQ(0, writable.GetLength());
}

TEST(RStringTest, CompactBufDeleteReportsAndFreesNothing)
{
  RecordingFrame frame;
  // CreateCopy returns a block with a count of 0 that holds 4 characters, terminator included.
  CompactBuf<char> *block = CompactBuf<char>::CreateCopy("abc", 4);
  EXPECT_EQ(0, block->GetRefCount());
  EXPECT_EQ(4, block->Size());
  void *volatile alias = block; // hides the call from use-after-free warnings: nothing is freed
  // operator delete only reports to the frame and frees nothing, so the block is still readable.
  // AddRef and then Release bring its count back to 0.
  CompactBuf<char>::operator delete(alias);
  ASSERT_EQ(1u, frame.Texts().size());
  EXPECT_EQ("Es/Containers/compactBuf(75) : delete: Should be never used.", frame.Texts()[0]);
  EXPECT_STREQ("abc", block->Data()) << "still allocated";
  block->AddRef();
  EXPECT_EQ(0, block->Release());
}

// Conversions from wide text. The expected bytes were made with iconv from the UTF-8 text.
namespace
{
const wchar_t CzechSentence[] =
  L"P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148 \u00fap\u011bl \u010f\u00e1belsk\u00e9 \u00f3dy";
const unsigned char CzechCp1250[] = {
  0x50, 0xf8, 0xed, 0x6c, 0x69, 0x9a, 0x20, 0x9e, 0x6c, 0x75, 0x9d, 0x6f, 0x75, 0xe8, 0x6b, 0xfd, 0x20, 0x6b, 0xf9,
  0xf2, 0x20, 0xfa, 0x70, 0xec, 0x6c, 0x20, 0xef, 0xe1, 0x62, 0x65, 0x6c, 0x73, 0x6b, 0xe9, 0x20, 0xf3, 0x64, 0x79};
const unsigned char CzechUtf8[] = {
  0x50, 0xc5, 0x99, 0xc3, 0xad, 0x6c, 0x69, 0xc5, 0xa1, 0x20, 0xc5, 0xbe, 0x6c, 0x75, 0xc5, 0xa5, 0x6f, 0x75, 0xc4,
  0x8d, 0x6b, 0xc3, 0xbd, 0x20, 0x6b, 0xc5, 0xaf, 0xc5, 0x88, 0x20, 0xc3, 0xba, 0x70, 0xc4, 0x9b, 0x6c, 0x20, 0xc4,
  0x8f, 0xc3, 0xa1, 0x62, 0x65, 0x6c, 0x73, 0x6b, 0xc3, 0xa9, 0x20, 0xc3, 0xb3, 0x64, 0x79};
} // namespace

TEST(RStringTest, ConversionFromWideText)
{
  // The expected length is the byte count, which differs from the wide count in UTF-8. A character
  // missing from the code page becomes '?'. An unknown code page or a null text gives an empty
  // string.
  struct { const char *name; const wchar_t *text; unsigned codePage; std::string expected; } cases[] = {
    {"Czech in code page 1250", CzechSentence, 1250,
     std::string(reinterpret_cast<const char *>(CzechCp1250), sizeof(CzechCp1250))},
    {"Czech in UTF-8", CzechSentence, CodePageUtf8,
     std::string(reinterpret_cast<const char *>(CzechUtf8), sizeof(CzechUtf8))},
    {"a char the code page lacks becomes '?'", L"a\u4e2db", 1250, "a?b"},
    {"empty text", L"", 1250, ""},
    {"unknown code page", L"abc", 12345, ""},
    {"null text", nullptr, 1250, ""},
  };
  for (const auto &c : cases)
  {
    RString s(c.text, c.codePage);
    EXPECT_EQ(c.expected, std::string(s.Data())) << c.name;
    EXPECT_EQ(static_cast<int>(c.expected.size()), s.GetLength()) << c.name;
  }
}

TEST(RStringTest, SharedBlocksAcrossThreads)
{
  RString shared("shared text");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i)
      {
        RString copy = shared;
        RString second(copy);
        copy = second;
      }
    });
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(1, shared.GetRefCount());
  EXPECT_STREQ("shared text", shared.Data());
}
