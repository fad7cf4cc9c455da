// GetUTF8Stream and QIStream::CopyUtf16AsUtf8: text files read as UTF-8 whatever their mark.
#include <gtest/gtest.h>

#include <string>

#include "El/QStream/qOStream.hpp"
#include "El/QStream/qStream.hpp"
#include "chunkedStream.hpp"
#include "streamTestSupport.hpp"

namespace
{
std::string Utf16(const std::u16string &text, bool bigEndian)
{
  std::string bytes;
  for (char16_t unit : text)
  {
    char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

std::string CopyAsUtf8(const std::string &utf16, bool swap, int chunk)
{
  ChunkedStream in(utf16, chunk);
  QOStrStream out;
  in.CopyUtf16AsUtf8(out, swap);
  QIStreamBufferPos data = out.GetData();
  return std::string(data.Data(), static_cast<size_t>(data.size));
}
}

TEST(GetUTF8StreamTest, MarksTable)
{
  struct Case
  {
    const char *name;
    std::string bytes;
    std::string text;
    bool converted; // the temporary stream is returned
  } cases[] = {
    {"UTF-16 little-endian", std::string("\xFF\xFE\x41\x00", 4), "A", true},
    {"UTF-16 big-endian", std::string("\xFE\xFF\x00\x41\x01\x0D", 6), "A\xC4\x8D", true},
    {"UTF-8 mark", "\xEF\xBB\xBF" "A", "A", false},
    {"one byte", "A", "A", false},
    {"no mark", "plain text", "plain text", false},
    {"half a UTF-8 mark", "\xEF\xBB" "x", "\xEF\xBB" "x", false},
    {"empty", "", "", false},
  };
  for (const Case &c : cases)
  {
    QIStrStream source(c.bytes.data(), static_cast<int>(c.bytes.size()));
    QIStrStream temp;
    QIStream &in = GetUTF8Stream(source, temp);
    EXPECT_EQ(c.converted ? static_cast<QIStream *>(&temp) : &source, &in) << c.name;
    EXPECT_FALSE(in.Eof() && !c.text.empty()) << c.name << ": the peek must not leave eof set";
    EXPECT_EQ(c.text, ReadAll(in)) << c.name;
  }
}

TEST(GetUTF8StreamTest, SurrogatePairAcrossChunksStaysWhole)
{
  // 2047 units of "a" put the high surrogate in the last two bytes of the first 4096-byte chunk.
  std::u16string text(2047, u'a');
  text += u"\U0001F600";
  text += u"z";
  std::string expected(2047, 'a');
  expected += "\xF0\x9F\x98\x80z";
  for (int chunk : {4096, 1, 3, 4097})
  {
    EXPECT_EQ(expected, CopyAsUtf8(Utf16(text, false), false, chunk)) << chunk;
    EXPECT_EQ(expected, CopyAsUtf8(Utf16(text, true), true, chunk)) << chunk;
  }
}

TEST(GetUTF8StreamTest, LoneSurrogatesAndOddBytes)
{
  std::u16string text = u"x";
  text += static_cast<char16_t>(0xDC00); // low surrogate alone
  text += static_cast<char16_t>(0xD800); // high surrogate followed by no low one
  text += u"y";
  text += static_cast<char16_t>(0xD801); // high surrogate at the very end
  std::string bytes = Utf16(text, false) + "\x41"; // and an odd last byte
  EXPECT_EQ("x\xEF\xBF\xBD\xEF\xBF\xBDy\xEF\xBF\xBD", CopyAsUtf8(bytes, false, 4096));
  EXPECT_EQ("\xE2\x82\xAC", CopyAsUtf8(Utf16(u"\u20AC", false), false, 4096));
  EXPECT_EQ("\xDF\xBF", CopyAsUtf8(Utf16(u"\u07FF", false), false, 4096));
}
