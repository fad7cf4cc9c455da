// File buffers: memory, window (sub), decoded and error buffers, MakeSubBuffer and QIStreamDataSource.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "El/QStream/fileBuffer.hpp"
#include "El/QStream/fileBufferRegion.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/qStreamDataSource.hpp"
#include "El/QStream/ssCompress.hpp"
#include "streamTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
/// A memory buffer that records the sizes of the windows it hands out.
class RecordingMemoryBuffer : public FileBufferFromMemory
{
public:
  using FileBufferFromMemory::FileBufferFromMemory;
  // Calls the base read, then records the size of the window it returned, whatever the error.
  LSError ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position) override
  {
    LSError error = FileBufferFromMemory::ReadBuffer(out, request, position);
    windows.push_back(out.size);
    return error;
  }
  // One size per ReadBuffer call, in call order.
  std::vector<int> windows;
};
}

// A 100000-byte memory buffer is read through windows of at most 65536 bytes.
TEST(FileBufferTest, MemoryWindowsAreCopiesOfAtMost64K)
{
  std::string data = PatternBytes(100000);
  CountedRef<RecordingMemoryBuffer> buffer = new RecordingMemoryBuffer(data.data(), static_cast<int>(data.size()));
  QIStreamDataSource in;
  // Start 0 with size -2: the stream covers the whole buffer.
  in.Init(buffer.GetRef(), 0, -2);
  std::vector<char> read(100000);
  // One Read of all 100000 bytes has to span two windows.
  EXPECT_EQ(100000, in.Read(read.data(), 100000));
  EXPECT_EQ(data, std::string(read.begin(), read.end()));
  // 65536 bytes for the first window, then 100000 - 65536 = 34464 for the rest.
  std::vector<int> expected = {65536, 34464};
  EXPECT_EQ(expected, buffer->windows);
}

TEST(FileBufferTest, MakeSubBufferTable)
{
  std::string data = PatternBytes(1000);
  CountedRef<IFileBuffer> base = new FileBufferFromMemory(data.data(), 1000);
  // One row: the start and size given to MakeSubBuffer, and what must come back.
  struct Case
  {
    int start;
    int size;
    bool same;    // the base itself comes back
    int expected; // size of the result
  } cases[] = {
    {0, -2, true, 1000}, {0, -1, true, 1000}, {0, 1000, true, 1000}, {0, 5000, true, 1000},
    {0, 999, false, 999}, {0, 0, false, 0}, {10, -2, false, 990}, {10, 20, false, 20},
    {990, 100, false, 10}, {2000, 10, false, 0}, {-5, 10, false, 10},
  };
  // Asking for all of the base from 0 (with -2, -1, the exact size or more) returns the base
  // itself. Other requests give a new buffer clipped to the base: 990 + 100 gives 10, and a start
  // of 2000 past the end gives 0.
  for (const Case &c : cases)
  {
    CountedRef<IFileBuffer> sub = MakeSubBuffer(base, c.start, c.size);
    EXPECT_EQ(c.same, sub.GetRef() == base.GetRef()) << c.start << "," << c.size;
    EXPECT_EQ(c.expected, sub->GetSize()) << c.start << "," << c.size;
  }
  // A null base gives a null result.
  EXPECT_TRUE(MakeSubBuffer(nullptr, 0, -2).IsNull());
}

TEST(FileBufferTest, SubBufferReadsItsWindow)
{
  std::string data = PatternBytes(200000);
  CountedRef<IFileBuffer> base = new FileBufferFromMemory(data.data(), static_cast<int>(data.size()));
  // A 100000-byte window starting at offset 70000 of the 200000.
  CountedRef<IFileBuffer> sub = new FileBufferSub(base, 70000, 100000);
  // The window's data is the base's memory at its offset, not a copy.
  EXPECT_EQ(data.data() + 70000, sub->GetData());
  QIStreamDataSource in;
  in.Init(sub, 0, -2);
  // 4099-byte reads divide neither the window nor the 65536-byte read windows, so reads cross
  // window edges.
  EXPECT_EQ(data.substr(70000, 100000), ReadAll(in, 4099));
  EXPECT_TRUE(in.Eof());
  char copied[10];
  // At 99990 only 10 bytes remain in the window, so a request for 100 is cut to 10: base bytes
  // 169990 to 169999.
  EXPECT_EQ(10, sub->Read(copied, 99990, 100));
  EXPECT_EQ(data.substr(169990, 10), std::string(copied, 10));
  // Nothing can be read at the window's end.
  EXPECT_EQ(0, sub->Read(copied, 100000, 10));
}

TEST(FileBufferTest, SubBufferBeyondTheEndIsEmpty)
{
  std::string data = PatternBytes(100);
  CountedRef<IFileBuffer> base = new FileBufferFromMemory(data.data(), 100);
  // Start 500 lies past the 100-byte base, so the window is empty.
  FileBufferSub sub(base, 500, 10);
  EXPECT_EQ(0, sub.GetSize());
  // Its data pointer is clamped to the base's end rather than being null.
  EXPECT_EQ(data.data() + 100, sub.GetData());
}

TEST(FileBufferTest, SubBufferOverAFileHasNoData)
{
  std::string data = PatternBytes(10000);
  std::string name = WriteScratchFile("sub-over-file.bin", data);
  RecordingFrame frame;
  // A file-backed buffer, whose bytes are not held in memory as one block.
  CountedRef<IFileBuffer> file = new FileBufferRegion(name.c_str());
  ASSERT_FALSE(file->IsError());
  CountedRef<IFileBuffer> sub = new FileBufferSub(file, 5000, 4000);
  // A window over such a buffer cannot give a data pointer, and asking for one raises a single
  // report.
  EXPECT_EQ(nullptr, sub->GetData());
  ASSERT_EQ(1u, frame.Texts().size());
  EXPECT_NE(std::string::npos, frame.Texts()[0].find(") : Cannot return data"));
  // Page windows start before the sub-buffer's start: reading still gives its own bytes.
  QIStreamDataSource in;
  in.Init(sub, 0, -2);
  // Reads of 333 bytes still return exactly the window's 4000 bytes, starting at file offset 5000.
  EXPECT_EQ(data.substr(5000, 4000), ReadAll(in, 333));
  in.Seek(100);
  // Seek counts from the window's start, so position 100 is file byte 5100.
  EXPECT_EQ(static_cast<unsigned char>(data[5100]), in.Get());
}

TEST(FileBufferTest, ErrorBufferAndMissingBuffer)
{
  QIStreamDataSource in;
  // A null buffer puts the stream in a failed state with LSUnknownError, and an error buffer takes
  // its place.
  in.Init(CountedRef<IFileBuffer>(), 0, -2);
  EXPECT_TRUE(in.Fail());
  EXPECT_EQ(LSUnknownError, in.GetError());
  ASSERT_NE(nullptr, in.GetBuffer());
  EXPECT_TRUE(in.GetBuffer()->IsError());
  unsigned char bytes[4];
  // Reading from it gives no bytes, and the last destination byte is set to 0xFF.
  EXPECT_EQ(0, in.Read(bytes, 4));
  EXPECT_EQ(0xFF, bytes[3]);

  // An explicit error buffer fails the same way.
  in.Init(new FileBufferError, 0, -2);
  EXPECT_TRUE(in.Fail());

  std::string data = "abc";
  // Start 1 with size 1 limits the stream to the middle byte.
  in.Init(new FileBufferFromMemory(data.data(), 3), 1, 1);
  EXPECT_FALSE(in.Fail());
  EXPECT_FALSE(in.Eof());
  EXPECT_EQ(LSOK, in.GetError());
  EXPECT_EQ("b", ReadAll(in));
}

TEST(FileBufferTest, UncompressedDecodesOrEmpties)
{
  std::string plain = PatternBytes(5000, 97);
  QOStrStream packed;
  std::unique_ptr<SSCompress> coder(new SSCompress);
  // Encodes the 5000 bytes with SSCompress into the output stream.
  coder->EncodeBlock(packed, plain.data(), static_cast<int>(plain.size()));
  QIStrStream good;
  good.InitFromOutput(packed);
  // Decodes the encoded stream on construction, given the expected plain size.
  CountedRef<FileBufferUncompressed> decoded = new FileBufferUncompressed(5000, good);
  ASSERT_EQ(5000, decoded->GetSize());
  EXPECT_EQ(plain, std::string(decoded->GetData(), 5000));
  // The memory size counts the 5000 decoded bytes.
  EXPECT_EQ(5000.0, decoded->MemorySize());

  RecordingFrame frame;
  // Only the first 100 encoded bytes are given, so decoding cannot finish.
  QIStrStream truncated(packed.GetData().Data(), 100);
  CountedRef<FileBufferUncompressed> failed = new FileBufferUncompressed(5000, truncated);
  // A failed decode leaves an empty buffer with no data pointer.
  EXPECT_EQ(0, failed->GetSize());
  EXPECT_EQ(nullptr, failed->GetData());
}

TEST(FileBufferTest, StreamCopiesShareTheBuffer)
{
  std::string data = PatternBytes(300);
  QIStreamDataSource in;
  in.Init(new FileBufferFromMemory(data.data(), 300), 0, -2);
  char skip[100];
  in.Read(skip, 100);
  // The copy takes over the position, 100, as well as the buffer.
  QIStreamDataSource copy(in);
  EXPECT_EQ(100, copy.TellG());
  // Each copy reads the remaining 200 bytes from its own position.
  EXPECT_EQ(data.substr(100), ReadAll(copy));
  std::unique_ptr<QIStream> clone(in.Clone());
  EXPECT_EQ(data.substr(100), ReadAll(*clone));
  QIStreamDataSource assigned;
  assigned = in;
  EXPECT_EQ(data.substr(100), ReadAll(assigned));
  // The copies' reads did not move the original, so it still reads the same 200 bytes.
  EXPECT_EQ(data.substr(100), ReadAll(in));
  // Close drops the buffer, and the data size becomes 0.
  in.Close();
  EXPECT_EQ(nullptr, in.GetBuffer());
  EXPECT_EQ(0, in.GetDataSize());
}
