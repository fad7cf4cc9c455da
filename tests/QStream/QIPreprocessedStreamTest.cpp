// QIPreprocessedStream: windows that end at line feeds, and the line count for messages.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "El/QStream/qPreprocessedStream.hpp"
#include "chunkedStream.hpp"
#include "streamTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
// Only the line half of GetSourcePosition is returned; the file name it fills in is discarded.
int LineOf(const QIStream &in)
{
  RString file;
  int line = 0;
  in.GetSourcePosition(file, line);
  return line;
}
}

TEST(QIPreprocessedStreamTest, CountsLinesAsItReads)
{
  std::string text = "one\ntwo\n\nfour";
  // The source hands out the text in windows of 1, 2, 5 or 100 bytes, so the line count must stay
  // right when a line feed sits on a window edge and when the whole text fits one window.
  for (int chunk : {1, 2, 5, 100})
  {
    QIPreprocessedStream in(new ChunkedStream(text, chunk));
    std::string read;
    std::vector<int> lines;
    for (int c; (c = in.Get()) >= 0;)
    {
      read += static_cast<char>(c);
      lines.push_back(LineOf(in));
    }
    EXPECT_EQ(text, read) << chunk;
    // After each Get the reported line is that of the byte just read. A '\n' still reports the
    // line it ends, and the count moves on only with the next byte: "one\n" gives 1,1,1,1, then
    // 't' gives 2. The empty third line contributes a single 3 for its own '\n'.
    std::vector<int> expected = {1, 1, 1, 1, 2, 2, 2, 2, 3, 4, 4, 4, 4};
    EXPECT_EQ(expected, lines) << chunk;
    EXPECT_TRUE(in.Eof());
  }
}

TEST(QIPreprocessedStreamTest, SourcePositionIsSetByMarkers)
{
  std::string text = "a\nb\n";
  QIPreprocessedStream in(new QIStrStream(text.data(), static_cast<int>(text.size())));
  // The marker sets both file and line before any byte is read. After the first '\n', reading 'b'
  // reports 40 + 1 = 41 under the same file name.
  in.SetSourcePosition(RString("include.h"), 40);
  EXPECT_EQ('a', in.Get());
  EXPECT_EQ('\n', in.Get());
  EXPECT_EQ('b', in.Get());
  RString file;
  int line = 0;
  in.GetSourcePosition(file, line);
  EXPECT_STREQ("include.h", file);
  EXPECT_EQ(41, line);
}

TEST(QIPreprocessedStreamTest, TheLineCountStopsAtTheLargestInt)
{
  std::string text = "a\nb\nc\nd";
  QIPreprocessedStream in(new QIStrStream(text.data(), static_cast<int>(text.size())));
  // Starting at INT_MAX - 1, the first line feed brings the count to INT_MAX. The two later line
  // feeds leave it there instead of wrapping to a negative value.
  in.SetSourcePosition(RString("end.h"), INT_MAX - 1);
  std::vector<int> lines;
  for (int c; (c = in.Get()) >= 0;)
    if (c != '\n') lines.push_back(LineOf(in));
  EXPECT_EQ(std::vector<int>({INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX}), lines);
}

TEST(QIPreprocessedStreamTest, StartsAtTheSourcesReadPosition)
{
  std::string text = "\xEF\xBB\xBFline\n";
  QIStrStream *source = new QIStrStream(text.data(), static_cast<int>(text.size()));
  // The source is moved past its first three bytes before it is wrapped. The wrapper takes over
  // from that read position, not from offset 0.
  source->Seek(3);
  QIPreprocessedStream in(source);
  EXPECT_EQ("line\n", ReadAll(in));
}

TEST(QIPreprocessedStreamTest, OnlySequentialReading)
{
  std::string text = "12\n34\n";
  QIPreprocessedStream in(new QIStrStream(text.data(), static_cast<int>(text.size())));
  EXPECT_EQ('1', in.Get());
  QIStreamBufferPos current;
  // With size 3, the requested position 5 is not where this window ends. ReadData therefore hands
  // back an empty window placed at 5, while GetDataSize still gives the full 6 bytes of the text.
  current.size = 3;
  QIStreamBufferPos out;
  in.ReadData(out, current, 5);
  EXPECT_EQ(0, out.size) << "a window away from the end of the current one is empty";
  EXPECT_EQ(5u, out.start);
  EXPECT_EQ(6, in.GetDataSize());
}

TEST(QIPreprocessedStreamTest, CloneReportsAndCopiesState)
{
  RecordingFrame frame;
  std::string text = "a\nb\nc";
  QIPreprocessedStream in(new QIStrStream(text.data(), static_cast<int>(text.size())));
  in.Get();
  in.Get();
  in.Get();
  // Cloning sends exactly one message through the frame, yet the copy carries the same line count
  // and read position. Both streams then yield the same next byte.
  std::unique_ptr<QIStream> copy(in.Clone());
  ASSERT_EQ(1u, frame.Texts().size());
  EXPECT_NE(std::string::npos, frame.Texts()[0].find(") : Not tested"));
  EXPECT_EQ(LineOf(in), LineOf(*copy));
  EXPECT_EQ(in.Get(), copy->Get());
}
