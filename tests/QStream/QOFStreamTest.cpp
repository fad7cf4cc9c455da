// QOFStream: buffered file output, seeks back into the buffer, failures with Windows codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "El/QStream/plainFile.hpp"
#include "El/QStream/qOStream.hpp"
#include "streamTestSupport.hpp"

namespace
{
/// Records the bytes each flush writes.
class RecordingFileStream : public QOFStream
{
public:
  explicit RecordingFileStream(const char *name) : QOFStream(name) {}
  ~RecordingFileStream() override { Close(); }
  // Records _used, the count of buffered bytes, before the base Flush writes them. Empty flushes
  // are not recorded.
  void Flush(int capacity) override
  {
    if (_used > 0) written.push_back(_used);
    QOFStream::Flush(capacity);
  }
  std::vector<int> written;
};
}

TEST(QOFStreamTest, LargeWriteFlushesOneBlockThenTheRestAtClose)
{
  std::string data = PatternBytes(100000);
  RecordingFileStream out("large.bin");
  ASSERT_FALSE(out.Fail());
  out.Write(data.data(), 100000);
  // During Write, exactly one flush of 65536 bytes occurs. The remaining 100000 - 65536 = 34464
  // stay buffered until Close writes them.
  EXPECT_EQ(std::vector<int>{65536}, out.written);
  EXPECT_EQ(100000, out.TellP());
  out.Close();
  EXPECT_EQ((std::vector<int>{65536, 34464}), out.written);
  EXPECT_FALSE(out.Fail());
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(data, FileBytes("large.bin"));
}

TEST(QOFStreamTest, SeekBackPatchesInTheBuffer)
{
  QOFStream out("patch.bin");
  out.Write("0123456789", 10);
  // Position 2 is still in the unwritten buffer, so "ab" overwrites bytes 2 and 3 there.
  // SeekPFrom(0, 2) moves to the end, 10, where 'X' is appended.
  out.SeekP(2);
  out.Write("ab", 2);
  EXPECT_EQ(4, out.TellP());
  out.SeekPFrom(0, 2);
  out.Put('X');
  out.Close();
  EXPECT_EQ("01ab456789X", FileBytes("patch.bin"));
}

TEST(QOFStreamTest, FlushAfterSeekBackContinuesAtThePosition)
{
  QOFStream out("flush.bin");
  out.Write("0123456789", 10);
  out.SeekP(3);
  // Flushing writes the buffer but keeps position 3. "xy" therefore replaces bytes 3 and 4 in the
  // file while bytes 5 to 9 survive.
  out.Flush(0);
  out.Write("xy", 2);
  out.Close();
  EXPECT_EQ("012xy56789", FileBytes("flush.bin"));
}

TEST(QOFStreamTest, SeekOutsideTheBufferWritesIt)
{
  std::string data = PatternBytes(70000);
  QOFStream out("outside.bin");
  // Of the 70000 bytes, the first 65536 are already in the file, so position 10 lies outside the
  // buffer. The seek writes the buffer out, and "abc" patches the file itself. The end seek then
  // appends after byte 70000.
  out.Write(data.data(), 70000);
  out.SeekP(10);
  out.Write("abc", 3);
  out.SeekPFrom(0, 2);
  out.Write("end", 3);
  out.Close();
  data.replace(10, 3, "abc");
  EXPECT_EQ(data + "end", FileBytes("outside.bin"));
}

TEST(QOFStreamTest, AppendAndReopen)
{
  {
    // Leaving the scope closes the stream, and the 5 bytes are written.
    QOFStream out("append.bin");
    out.Write("first", 5);
  }
  QOFStream out;
  EXPECT_FALSE(out.IsOpen());
  // OpenAppend keeps what the file already holds. Opening another file writes out and closes the
  // appended one first.
  out.OpenAppend("append.bin");
  out.Write("+second", 7);
  out.Open("other.bin");
  out.Write("x", 1);
  out.Close();
  EXPECT_EQ("first+second", FileBytes("append.bin")) << "reopening writes and closes the first file";
  EXPECT_EQ("x", FileBytes("other.bin"));
}

TEST(QOFStreamTest, FailuresCarryTheMappedWindowsError)
{
  struct Case
  {
    const char *name;
    LSError expected;
  } cases[] = {
    {"no-such-folder/file.bin", LSUnknownError}, // ERROR_PATH_NOT_FOUND
    {".", LSAccessDenied},                       // a folder
  };
  for (const Case &c : cases)
  {
    // Opening fails already in the constructor. The later Write and Close do not clear Fail.
    QOFStream out(c.name);
    EXPECT_TRUE(out.Fail()) << c.name;
    EXPECT_EQ(c.expected, out.GetError()) << c.name;
    out.Write("ignored", 7);
    out.Close();
    EXPECT_TRUE(out.Fail());
  }
}
