// MemoryLineReader: bytes and lines from memory, with the stream's line rules.
#include <gtest/gtest.h>

#include <cstring>

#include "El/QStream/memoryLineReader.hpp"

// A CR LF pair and a lone CR both end a line. The last line has no terminator: it is still copied,
// but ReadLine returns false, and the reader is then at its end.
TEST(MemoryLineReaderTest, LinesAndBytes)
{
  const char text[] = "ab\r\ncd\rxy";
  MemoryLineReader reader(text, static_cast<int>(std::strlen(text)));
  char line[10];
  EXPECT_TRUE(reader.ReadLine(line, sizeof(line)));
  EXPECT_STREQ("ab", line);
  EXPECT_TRUE(reader.ReadLine(line, sizeof(line)));
  EXPECT_STREQ("cd", line);
  EXPECT_FALSE(reader.ReadLine(line, sizeof(line)));
  EXPECT_STREQ("xy", line);
  EXPECT_TRUE(reader.Eof());
}

// A two-byte buffer holds "a" and its terminator, yet the whole line "abc" is consumed. A size of
// 0 writes nothing but still consumes "longer line", which is why Get then returns 'z'.
TEST(MemoryLineReaderTest, ShortBufferAndNoSize)
{
  const char text[] = "abc\nlonger line\nz";
  MemoryLineReader reader(text, static_cast<int>(std::strlen(text)));
  char line[2];
  EXPECT_TRUE(reader.ReadLine(line, 2));
  EXPECT_STREQ("a", line);
  char guard = 'G';
  EXPECT_TRUE(reader.ReadLine(&guard, 0));
  EXPECT_EQ('G', guard);
  EXPECT_EQ('z', reader.Get());
  reader.Unget();
  EXPECT_EQ('z', reader.Get());
  // Reaching the last byte does not set Eof; only the Get that returns -1 past the end does.
  EXPECT_FALSE(reader.Eof());
  EXPECT_EQ(-1, reader.Get());
  EXPECT_TRUE(reader.Eof());
  EXPECT_FALSE(reader.SkipLine());
}
