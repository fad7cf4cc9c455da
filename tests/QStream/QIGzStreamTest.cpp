// QIGzStream over files made by gzip (and by hand for the rarer header fields), good and damaged.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "El/QStream/qGzStream.hpp"
#include "chunkedStream.hpp"
#include "fixtureManifest.hpp"
#include "tests/support/recordingFrame.hpp"

TEST(QIGzStreamTest, FixturesTable)
{
  CheckPackedFixtures<QIGzStream>(".gz", {1, 4099, 65536, 100000});
}

// Every byte decoded before the damaged CRC reaches the caller; only then does the error become
// LSBadFile.
TEST(QIGzStreamTest, BytesBeforeABadCrcAreDelivered)
{
  QIGzStream in(OpenFixtureStream("bad-crc.gz"));
  std::string decoded = ReadAll(in, 4096);
  EXPECT_EQ(FileBytes(FixturePath("text.txt")), decoded);
  EXPECT_EQ(LSBadFile, in.GetError());
}

// A single 70000-byte read is filled completely. GetDataSize reports 0 because no plain size is
// known, so a seek to 123456 lands at 0.
TEST(QIGzStreamTest, WindowsAreAtMost64K)
{
  QIGzStream in(OpenFixtureStream("text.txt.gz"));
  char buffer[70000];
  EXPECT_EQ(70000, in.Read(buffer, 70000));
  EXPECT_EQ(0, in.GetDataSize());
  in.Seek(123456);
  EXPECT_EQ(0, in.TellG()) << "no size: every seek goes to 0";
}

// A missing source passes on LSUnknownError. A source that fails at byte 20000, after being read
// in 1000-byte chunks, passes on LSDiskError.
TEST(QIGzStreamTest, MissingOrFailingSourcePassesItsError)
{
  QIGzStream missing(OpenFixtureStream("no-such.gz"));
  EXPECT_EQ("", ReadAll(missing));
  EXPECT_TRUE(missing.Fail());
  EXPECT_EQ(LSUnknownError, missing.GetError());

  std::string packed = FileBytes(FixturePath("text.txt.gz"));
  ChunkedStream *source = new ChunkedStream(packed, 1000);
  source->failAt = 20000;
  QIGzStream failing(source);
  ReadAll(failing);
  EXPECT_TRUE(failing.Fail());
  EXPECT_EQ(LSDiskError, failing.GetError());
}

// An empty source reads as end of file without failure. Read returns 0 and sets the first byte to
// 0xFF.
TEST(QIGzStreamTest, EmptySourceGivesNoData)
{
  QIGzStream in(new QIStrStream);
  unsigned char bytes[2];
  EXPECT_EQ(0, in.Read(bytes, 2));
  EXPECT_EQ(0xFF, bytes[0]);
  EXPECT_TRUE(in.Eof());
  EXPECT_FALSE(in.Fail());
}

// The gzip data starts after the 6-byte "prefix", and the source is positioned past it before the
// stream takes it. After 70000 bytes, Clone reports one "Not tested!" message. The copy and the
// original then each deliver the same remaining bytes on their own.
TEST(QIGzStreamTest, CloneContinuesAtTheSamePosition)
{
  RecordingFrame frame;
  std::string packed = "prefix" + FileBytes(FixturePath("parts.gz"));
  std::string plain = FileBytes(FixturePath("parts.bin"));
  QIStrStream *source = new QIStrStream(packed.data(), static_cast<int>(packed.size()));
  source->Seek(6);
  QIGzStream in(source);
  char head[70000];
  ASSERT_EQ(70000, in.Read(head, 70000));
  std::unique_ptr<QIStream> copy(in.Clone());
  ASSERT_EQ(1u, frame.Texts().size());
  EXPECT_NE(std::string::npos, frame.Texts()[0].find(") : Not tested!"));
  EXPECT_EQ(plain.substr(70000), ReadAll(*copy));
  EXPECT_EQ(plain.substr(70000), ReadAll(in));
}

// Both helpers return the plain size on success. A null buffer returns 0 and leaves the target
// reading as empty. Damaged data returns -1, and a target that cannot be created returns 0.
TEST(QIGzStreamTest, GunzipToFile)
{
  std::string packed = FileBytes(FixturePath("parts.gz"));
  std::string plain = FileBytes(FixturePath("parts.bin"));
  QIStrStream in(packed.data(), static_cast<int>(packed.size()));
  EXPECT_EQ(static_cast<int>(plain.size()), GunzipStreamToFile(in, "gunzip-stream.bin"));
  EXPECT_EQ(plain, FileBytes("gunzip-stream.bin"));
  EXPECT_EQ(static_cast<int>(plain.size()), GunzipMemoryToFile(packed.data(), static_cast<int>(packed.size()), "gunzip-memory.bin"));
  EXPECT_EQ(plain, FileBytes("gunzip-memory.bin"));
  EXPECT_EQ(0, GunzipMemoryToFile(nullptr, 10, "gunzip-null.bin"));
  EXPECT_EQ("", FileBytes("gunzip-null.bin"));

  std::string damaged = FileBytes(FixturePath("bad-crc.gz"));
  EXPECT_EQ(-1, GunzipMemoryToFile(damaged.data(), static_cast<int>(damaged.size()), "gunzip-damaged.bin"));
  EXPECT_EQ(0, GunzipMemoryToFile(packed.data(), static_cast<int>(packed.size()), "no-such-folder/x.bin"));
}
