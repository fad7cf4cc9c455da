// QIFStream over FileBufferRegion: pages through the file server, missing files, read failures.
#include <gtest/gtest.h>

#include <string>

#include "El/QStream/fileServer.hpp"
#include "El/QStream/qFStream.hpp"
#include "streamTestSupport.hpp"

// RecordingFileServer records each page read. Reading the 10000-byte file in 10001-byte steps
// fetches pages of 4096, 4096 and the remaining 10000 − 8192 = 1808 bytes.
TEST(QIFStreamTest, ReadsAFilePageByPage)
{
  std::string data = PatternBytes(10000);
  std::string name = WriteScratchFile("pages.bin", data);
  RecordingFileServer server;
  QIFStream in;
  in.Open(name.c_str());
  EXPECT_FALSE(in.Fail());
  EXPECT_EQ(10000, in.GetDataSize());
  EXPECT_EQ(data, ReadAll(in, 10001));
  std::vector<RecordingFileServer::Range> expected = {{0, 4096}, {4096, 4096}, {8192, 1808}};
  EXPECT_EQ(expected, server.pageReads);
  EXPECT_TRUE(in.Eof());
}

// After 5000 bytes the stream holds one page more than before, not two. Leaving the scope returns
// the page count to where it started.
TEST(QIFStreamTest, PagesAreFreedWithTheirWindows)
{
  std::string name = WriteScratchFile("freed.bin", PatternBytes(9000));
  int before = StreamBufferPageCount();
  {
    QIFStream in;
    in.Open(name.c_str());
    char buffer[5000];
    in.Read(buffer, 5000);
    EXPECT_EQ(before + 1, StreamBufferPageCount()) << "only the current page is held";
  }
  EXPECT_EQ(before, StreamBufferPageCount());
}

// An offset and size give a window of 3000 bytes from 5000, read here in 777-byte steps. With a
// size of -2, the window runs from 9000 to the file's end.
TEST(QIFStreamTest, RegionOfAFile)
{
  std::string data = PatternBytes(10000);
  std::string name = WriteScratchFile("region.bin", data);
  QIFStream in;
  in.Open(name.c_str(), 5000, 3000);
  EXPECT_EQ(3000, in.GetDataSize());
  EXPECT_EQ(data.substr(5000, 3000), ReadAll(in, 777));
  QIFStream tail;
  tail.Open(name.c_str(), 9000, -2);
  EXPECT_EQ(data.substr(9000), ReadAll(tail));
}

// A missing file, a missing folder and a folder all open failed, with LSUnknownError and size 0.
// Read returns 0 and sets the first byte to 0xFF.
TEST(QIFStreamTest, MissingFileReadsAsFailedAndEmpty)
{
  for (const char *name : {"no-such-file.bin", "no-such-folder/x.bin", "."})
  {
    QIFStream in;
    in.Open(name);
    EXPECT_TRUE(in.Fail()) << name;
    EXPECT_EQ(LSUnknownError, in.GetError()) << name;
    unsigned char bytes[3] = {0, 0, 0};
    EXPECT_EQ(0, in.Read(bytes, 3)) << name;
    EXPECT_EQ(0xFF, bytes[0]);
    EXPECT_EQ(0, in.GetDataSize());
  }
}

// After 5000 bytes the second page (4096 to 8192) is already loaded. The next Read therefore still
// returns its remaining 8192 − 5000 = 3192 bytes before the failing page read sets LSDiskError.
TEST(QIFStreamTest, ReadFailureIsNoEndOfFile)
{
  std::string name = WriteScratchFile("fails.bin", PatternBytes(10000));
  RecordingFileServer server;
  QIFStream in;
  in.Open(name.c_str());
  char buffer[5000];
  EXPECT_EQ(5000, in.Read(buffer, 5000));
  server.failReads = true;
  EXPECT_EQ(3192, in.Read(buffer, 5000)) << "the rest of the second page, read before";
  EXPECT_TRUE(in.Fail());
  EXPECT_EQ(LSDiskError, in.GetError());

  // With reads failing from the start, Get returns -1 with Fail set, which tells a read failure
  // apart from end of file.
  QIFStream single;
  single.Open(name.c_str());
  EXPECT_EQ(-1, single.Get());
  EXPECT_TRUE(single.Fail());
  EXPECT_EQ(LSDiskError, single.GetError());
}

// Prefetching 80000 bytes from position 1000 is requested in steps of 32768: 1000 to 33768, 33768
// to 66536, then the rest up to 81000, which is 14464 bytes. Asking for 5000 bytes from 99000 is
// cut to the 1000 bytes left in the file.
TEST(QIFStreamTest, PrefetchPreloadsInSteps)
{
  std::string name = WriteScratchFile("prefetch.bin", PatternBytes(100000));
  RecordingFileServer server;
  QIFStream in;
  in.Open(name.c_str());
  char buffer[1000];
  in.Read(buffer, 1000);
  in.Prefetch(80000);
  std::vector<RecordingFileServer::Range> expected = {{1000, 32768}, {33768, 32768}, {66536, 14464}};
  EXPECT_EQ(expected, server.requests);
  server.requests.clear();
  in.Seek(99000);
  in.Prefetch(5000);
  expected = {{99000, 1000}};
  EXPECT_EQ(expected, server.requests) << "clipped to the file";
  EXPECT_TRUE(in.RequestData(nullptr, nullptr, 0, 0, 10));
}
