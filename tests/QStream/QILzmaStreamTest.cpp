// QILzmaStream over files made by xz: several streams, lzma-alone, padding, damaged data.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "El/QStream/qLzmaStream.hpp"
#include "chunkedStream.hpp"
#include "fixtureManifest.hpp"
#include "tests/support/recordingFrame.hpp"

TEST(QILzmaStreamTest, FixturesTable)
{
  CheckPackedFixtures<QILzmaStream>(".xz", {1, 4099, 100000});
}

TEST(QILzmaStreamTest, ConcatenatedStreamsDecodeWhole)
{
  QILzmaStream in(OpenFixtureStream("parts.xz"));
  std::string decoded = ReadAll(in, 65536);
  EXPECT_EQ(FileBytes(FixturePath("parts.bin")), decoded);
  EXPECT_GT(decoded.size(), 70000u) << "the second stream is there";
}

TEST(QILzmaStreamTest, FailingSourcePassesItsError)
{
  std::string packed = FileBytes(FixturePath("text.txt.xz"));
  ChunkedStream *source = new ChunkedStream(packed, 1000);
  source->failAt = 10000;
  QILzmaStream in(source);
  ReadAll(in);
  EXPECT_TRUE(in.Fail());
  EXPECT_EQ(LSDiskError, in.GetError());
}

TEST(QILzmaStreamTest, CloneContinuesAtTheSamePosition)
{
  RecordingFrame frame;
  std::string packed = FileBytes(FixturePath("parts.xz"));
  std::string plain = FileBytes(FixturePath("parts.bin"));
  QILzmaStream in(new QIStrStream(packed.data(), static_cast<int>(packed.size())));
  char head[100];
  ASSERT_EQ(100, in.Read(head, 100));
  std::unique_ptr<QIStream> copy(in.Clone());
  ASSERT_EQ(1u, frame.Texts().size());
  EXPECT_NE(std::string::npos, frame.Texts()[0].find(") : Not tested!"));
  EXPECT_EQ(plain.substr(100), ReadAll(*copy));
  EXPECT_EQ(plain.substr(100), ReadAll(in));
}
