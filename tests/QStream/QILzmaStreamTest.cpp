// QILzmaStream over files made by xz: several streams, lzma-alone, padding, damaged data.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "El/QStream/qFStream.hpp"
#include "El/QStream/qLzmaStream.hpp"
#include "chunkedStream.hpp"
#include "fixtureManifest.hpp"
#include "tests/Es/recordingFrame.hpp"

namespace
{
QIStream *OpenFixture(const std::string &name)
{
  QIFStream *file = new QIFStream;
  file->Open(FixturePath(name).c_str());
  return file;
}
}

TEST(QILzmaStreamTest, FixturesTable)
{
  std::vector<PackedFixture> fixtures = PackedFixtures(".xz");
  ASSERT_GE(fixtures.size(), 10u) << "the fixtures are made at build time";
  for (const PackedFixture &fixture : fixtures)
  {
    for (int piece : {1, 4099, 100000})
    {
      QILzmaStream in(OpenFixture(fixture.name));
      std::string decoded = ReadAll(in, piece);
      if (fixture.error == "ok")
      {
        EXPECT_EQ(LSOK, in.GetError()) << fixture.name;
        EXPECT_EQ(FileBytes(FixturePath(fixture.plain)), decoded) << fixture.name << " piece " << piece;
      }
      else
      {
        EXPECT_TRUE(in.Fail()) << fixture.name << ": damaged data must not read as a normal end";
        EXPECT_EQ(std::stoi(fixture.error), in.GetError()) << fixture.name;
      }
      EXPECT_TRUE(in.Eof()) << fixture.name;
    }
  }
}

TEST(QILzmaStreamTest, ConcatenatedStreamsDecodeWhole)
{
  QILzmaStream in(OpenFixture("parts.xz"));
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
