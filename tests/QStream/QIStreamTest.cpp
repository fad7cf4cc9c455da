// QIStream reading, positioning, lines and copying, over QIStrStream and a windowed test source.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "El/QStream/qOStream.hpp"
#include "El/QStream/qStream.hpp"
#include "chunkedStream.hpp"
#include "streamTestSupport.hpp"

namespace
{
// Copies all written bytes, size bytes from Data(), into a string.
std::string Output(const QOStream &out)
{
  QIStreamBufferPos data = out.GetData();
  return std::string(data.Data(), static_cast<size_t>(data.size));
}
}

TEST(QIStreamTest, ReadPastTheEndFillsWithFF)
{
  QIStrStream in("abcd", 4);
  unsigned char buffer[10];
  // Read returns the 4 bytes it could get and fills the other 6 with 0xFF. Running into the end
  // part-way sets both Eof and Fail, but GetError stays LSOK because the source itself did not
  // fail.
  EXPECT_EQ(4, in.Read(buffer, 10));
  EXPECT_EQ(0, std::memcmp(buffer, "abcd", 4));
  for (int i = 4; i < 10; i++) EXPECT_EQ(0xFF, buffer[i]) << i;
  EXPECT_TRUE(in.Eof());
  EXPECT_TRUE(in.Fail());
  EXPECT_EQ(LSOK, in.GetError());
}

TEST(QIStreamTest, ReadAtTheEndSetsOnlyEof)
{
  QIStrStream in("ab", 2);
  char buffer[2];
  // Reading exactly the last 2 bytes does not set Eof. Only the next read, which finds nothing,
  // sets it, and that empty read sets Eof without Fail while still overwriting the buffer with
  // 0xFF.
  ASSERT_EQ(2, in.Read(buffer, 2));
  EXPECT_FALSE(in.Eof());
  unsigned char rest[3] = {1, 2, 3};
  EXPECT_EQ(0, in.Read(rest, 3));
  EXPECT_EQ(0xFF, rest[0]);
  EXPECT_EQ(0xFF, rest[2]);
  EXPECT_TRUE(in.Eof());
  EXPECT_FALSE(in.Fail());
  EXPECT_EQ(0, in.Read(rest, 0));
}

TEST(QIStreamTest, ReadIntIsLittleEndianAndMinusOnePastTheEnd)
{
  // Bytes are taken low first. The second ReadInt finds only 0x01; the three missing bytes come in
  // as 0xFF, giving 0xFFFFFF01. On an empty stream all four bytes are 0xFF, which is -1.
  QIStrStream in("\x78\x56\x34\x12\x01", 5);
  int value = 0;
  in.ReadInt(value);
  EXPECT_EQ(0x12345678, value);
  in.ReadInt(value);
  EXPECT_EQ(static_cast<int>(0xFFFFFF01), value);
  QIStrStream empty;
  empty.ReadInt(value);
  EXPECT_EQ(-1, value);
  EXPECT_TRUE(empty.Eof());
  EXPECT_FALSE(empty.Fail());
}

TEST(QIStreamTest, GetAtTheEndSetsOnlyEof)
{
  QIStrStream in("\xFF", 1);
  // A data byte 0xFF comes back as 255, so it stays distinct from the -1 that marks the end.
  EXPECT_EQ(0xFF, in.Get());
  EXPECT_EQ(-1, in.Get());
  EXPECT_TRUE(in.Eof());
  EXPECT_FALSE(in.Fail());
}

TEST(QIStreamTest, ReadsAcrossWindows)
{
  std::string data = PatternBytes(1000);
  // Window sizes fall below, at and above the 1000 bytes. Reading in pieces of 7 gives 142 full
  // reads and a last one that gets only 6 bytes.
  for (int chunk : {1, 3, 64, 999, 1000, 4096})
  {
    ChunkedStream in(data, chunk);
    std::string read = ReadAll(in, 7);
    EXPECT_EQ(data, read) << chunk;
    EXPECT_TRUE(in.Eof());
    EXPECT_TRUE(in.Fail()) << "the last read of 7 ran into the end part-way";
  }
  ChunkedStream bytes(data, 13);
  std::string byByte;
  // Byte-wise reading stops on the first -1. Since no read asked for more than was left, Fail
  // stays clear.
  for (int c; (c = bytes.Get()) >= 0;) byByte += static_cast<char>(c);
  EXPECT_EQ(data, byByte);
  EXPECT_FALSE(bytes.Fail());
}

TEST(QIStreamTest, SeekClampsAndKeepsFlagsInsideTheWindow)
{
  QIStrStream in("0123456789", 10);
  // A seek beyond the data is clamped to its size, 10.
  in.Seek(100);
  EXPECT_EQ(10, in.TellG());
  EXPECT_EQ(0, in.GetRest());
  EXPECT_EQ(-1, in.Get());
  EXPECT_TRUE(in.Eof());
  in.Seek(3);
  EXPECT_TRUE(in.Eof()) << "a seek back into the window leaves the flags";
  EXPECT_EQ('3', in.Get());
  EXPECT_EQ(6, in.GetRest());
  // Mode 1 is relative to the current position, mode 2 to the end and mode 0 to the start. After
  // reading '3' the position is 4, so +2 reads '6'. End 10 - 1 reads '9', and offset 1 from the
  // start reads '1'.
  in.SeekFrom(2, 1);
  EXPECT_EQ('6', in.Get());
  in.SeekFrom(-1, 2);
  EXPECT_EQ('9', in.Get());
  in.SeekFrom(1, 0);
  EXPECT_EQ('1', in.Get());
}

TEST(QIStreamTest, SeekOutsideTheWindowClearsTheFlags)
{
  ChunkedStream in(PatternBytes(100), 10);
  char buffer[200];
  EXPECT_EQ(100, in.Read(buffer, 200));
  ASSERT_TRUE(in.Eof());
  ASSERT_TRUE(in.Fail());
  // With windows of 10 and the stream at its end, position 15 lies in another window. The source
  // is read again there, and this clears Eof and Fail.
  in.Seek(15);
  EXPECT_FALSE(in.Eof());
  EXPECT_FALSE(in.Fail());
  EXPECT_EQ(static_cast<unsigned char>(PatternBytes(100)[15]), in.Get());
  EXPECT_EQ(16, in.TellG());
}

TEST(QIStreamTest, FailingSourceSetsFailAndItsError)
{
  std::string data = PatternBytes(100);
  ChunkedStream in(data, 10);
  // The source fails once byte 50 is reached. Read delivers the 50 bytes before it, sets Fail and
  // records LSDiskError.
  in.failAt = 50;
  char buffer[100];
  EXPECT_EQ(50, in.Read(buffer, 100));
  EXPECT_TRUE(in.Fail());
  EXPECT_EQ(LSDiskError, in.GetError());

  ChunkedStream single(data, 10);
  // A source that fails at its very first byte also makes Get return -1. Only Fail and GetError
  // tell this apart from an empty source.
  single.failAt = 0;
  EXPECT_EQ(-1, single.Get());
  EXPECT_TRUE(single.Fail()) << "a failing source is no plain end of the data";
  EXPECT_EQ(LSDiskError, single.GetError());
}

// ReadLine returns true when a CR, LF or CR LF pair ends the line, and false when the data ends
// first. It stores at most size - 1 bytes plus a terminator and drops the rest of a longer line:
// with size 2, "abc\n" yields "a" and the next call starts at "d".
TEST(QIStreamTest, ReadLineTable)
{
  struct Line
  {
    const char *text;
    bool result;
  };
  struct Case
  {
    const char *name;
    std::string bytes;
    int size;
    std::vector<Line> lines;
  } cases[] = {
    {"all terminators", std::string("ab\r\ncd\rxy"), 100, {{"ab", true}, {"cd", true}, {"xy", false}}},
    {"line longer than the buffer", std::string("abc\nde"), 2, {{"a", true}, {"d", false}}},
    {"empty lines", std::string("\n\r\n\r"), 100, {{"", true}, {"", true}, {"", true}, {"", false}}},
    {"exactly size - 1", std::string("abc\nd"), 4, {{"abc", true}, {"d", false}}},
    {"0xFF kept", std::string("a\xFF" "b\n", 4), 100, {{"a\xFF" "b", true}}},
  };
  for (const Case &c : cases)
  {
    // Each case is repeated at several window sizes so that terminators, CR LF pairs included,
    // also fall on window edges.
    for (int chunk : {1, 2, 3, 1000})
    {
      ChunkedStream in(c.bytes, chunk);
      for (const Line &line : c.lines)
      {
        char buffer[100];
        EXPECT_EQ(line.result, in.ReadLine(buffer, c.size)) << c.name << " chunk " << chunk;
        EXPECT_STREQ(line.text, buffer) << c.name << " chunk " << chunk;
      }
    }
  }
}

TEST(QIStreamTest, ReadLineWithoutSizeStoresNothing)
{
  QIStrStream in("first line\nsecond\n", 18);
  char guard[4] = {'Z', 'Z', 'Z', 'Z'};
  // With a size of 0 or below nothing is written to the buffer, yet each call still consumes a
  // whole line. After the two calls both lines are gone and Get returns -1.
  EXPECT_TRUE(in.ReadLine(guard, 0));
  EXPECT_TRUE(in.ReadLine(guard, -1));
  EXPECT_EQ(0, std::memcmp(guard, "ZZZZ", 4));
  EXPECT_EQ(-1, in.Get());
}

TEST(QIStreamTest, SkipLine)
{
  QIStrStream in("one\r\ntwo\rthree\r", 15);
  // The first skip consumes "one" and its CR LF as a single terminator. Unget puts the 't' back so
  // the second skip covers "two\r". The third skip ends at the final CR, and the fourth finds no
  // data left.
  EXPECT_TRUE(in.SkipLine());
  EXPECT_EQ('t', in.Get());
  in.Unget();
  EXPECT_TRUE(in.SkipLine());
  EXPECT_EQ('t', in.Get());
  EXPECT_TRUE(in.SkipLine()) << "a CR as the last byte ends the line";
  EXPECT_FALSE(in.SkipLine());
}

TEST(QIStreamTest, CopyToWritesEverything)
{
  std::string data = PatternBytes(10000);
  // 777 does not divide 10000, so the last window is shorter than the others.
  ChunkedStream in(data, 777);
  QOStrStream out;
  in.CopyTo(out);
  EXPECT_EQ(data, Output(out));
}

TEST(QIStreamTest, CloneKeepsWindowPositionAndFlags)
{
  QIStrStream in("0123456789", 10);
  in.Seek(4);
  // The clone starts at position 4. Afterwards each stream keeps its own position.
  std::unique_ptr<QIStream> copy(in.Clone());
  EXPECT_EQ(4, copy->TellG());
  EXPECT_EQ('4', copy->Get());
  EXPECT_EQ('4', in.Get()) << "the clone reads on its own";
  in.Seek(10);
  in.Get();
  // The original has just hit the end with Get, so the clone also starts with Eof set.
  std::unique_ptr<QIStream> atEnd(in.Clone());
  EXPECT_TRUE(atEnd->Eof());
}

TEST(QIStreamTest, StrStreamFromOutput)
{
  QOStrStream out;
  out.Write("hello", 5);
  QIStrStream in;
  // The input reads the bytes written so far to the output stream, here 5.
  in.InitFromOutput(out);
  EXPECT_EQ(5, in.GetDataSize());
  EXPECT_EQ("hello", ReadAll(in));
}

TEST(QIStreamTest, DefaultSourcePosition)
{
  QIStrStream in("x", 1);
  RString file("set");
  int line = 0;
  in.SetSourcePosition(RString("ignored"), 7);
  in.GetSourcePosition(file, line);
  EXPECT_TRUE(file.IsEmpty());
  EXPECT_EQ(1, line);
}
