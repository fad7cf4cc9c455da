// QOStrStream: growing memory output, seeks and reading it back.
#include <gtest/gtest.h>

#include <string>

#include "El/QStream/qOStream.hpp"
#include "streamTestSupport.hpp"

namespace
{
std::string Output(const QOStream &out)
{
  QIStreamBufferPos data = out.GetData();
  return std::string(data.Data(), static_cast<size_t>(data.size));
}
}

TEST(QOStrStreamTest, GrowsKeepingWhatWasWritten)
{
  std::string data = PatternBytes(65536);
  QOStrStream out;
  out.Write(data.data(), 65536);
  // Holding exactly 65536 bytes needs a buffer of 65536. One more byte doubles it to 131072.
  // Adding 300000 bytes, 365537 in all, doubles it twice more to 524288, and the earlier bytes are
  // kept.
  EXPECT_EQ(65536, out.GetData().buffer->GetSize());
  out.Put('!');
  EXPECT_EQ(131072, out.GetData().buffer->GetSize());
  EXPECT_EQ(data + "!", Output(out));
  std::string big = PatternBytes(300000);
  out.Write(big.data(), 300000);
  EXPECT_EQ(524288, out.GetData().buffer->GetSize());
  EXPECT_EQ(data + "!" + big, Output(out));
}

TEST(QOStrStreamTest, PatchAnEarlierOffset)
{
  QOStrStream out;
  out.Write("abcdef", 6);
  // Seeking back and writing overwrites in place. SeekPFrom(0, 2) returns to the end, 6, so the
  // data grows to 8 bytes.
  out.SeekP(1);
  out.Put('X');
  out.SeekPFrom(0, 2);
  out.Write("gh", 2);
  EXPECT_EQ("aXcdefgh", Output(out));
  EXPECT_EQ(8, out.TellP());
}

TEST(QOStrStreamTest, FarSeekThenPutStaysInsideTheBuffer)
{
  for (int target : {65536, 65537, 200000, 1000000})
  {
    QOStrStream out;
    out.Write("ab", 2);
    // A seek past the data and a single Put grow the buffer to at least target + 1 bytes. The
    // bytes between 2 and target read as zeros.
    out.SeekP(target);
    out.Put('Z');
    std::string expected = "ab" + std::string(static_cast<size_t>(target - 2), '\0') + "Z";
    EXPECT_EQ(expected, Output(out)) << target;
    EXPECT_GE(out.GetData().buffer->GetSize(), target + 1);
  }
  QOStrStream out;
  out.SeekP(-10);
  out.Put('a');
  EXPECT_EQ("a", Output(out)) << "a negative offset is taken as 0";
  out.SeekP(100);
  out.Write("b", 1);
  EXPECT_EQ("a" + std::string(99, '\0') + "b", Output(out)) << "the gap reads as zeros";
}

TEST(QOStrStreamTest, NotAFile)
{
  QOStrStream out;
  EXPECT_FALSE(out.Fail());
  // Closing a memory stream neither fails nor adds data, so a fresh stream still holds 0 bytes.
  out.Close();
  EXPECT_EQ(0, out.GetData().size);
}
