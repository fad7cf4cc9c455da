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

namespace
{
/// `plain` packed by liblzma at `preset`: xz, or lzma-alone when `alone`.
std::string PackXz(const std::string &plain, uint32_t preset, bool alone)
{
  lzma_stream packer = LZMA_STREAM_INIT;
  lzma_options_lzma options;
  EXPECT_FALSE(lzma_lzma_preset(&options, preset));
  EXPECT_EQ(LZMA_OK, alone ? lzma_alone_encoder(&packer, &options) : lzma_easy_encoder(&packer, preset, LZMA_CHECK_CRC64));
  std::string packed(plain.size() + 1024, '\0');
  packer.next_in = reinterpret_cast<const uint8_t *>(plain.data());
  packer.avail_in = plain.size();
  packer.next_out = reinterpret_cast<uint8_t *>(&packed[0]);
  packer.avail_out = packed.size();
  EXPECT_EQ(LZMA_STREAM_END, lzma_code(&packer, LZMA_FINISH));
  packed.resize(packed.size() - packer.avail_out);
  lzma_end(&packer);
  return packed;
}
} // namespace

TEST(QILzmaStreamTest, EveryStandardPresetFitsTheMemoryLimit)
{
  std::string plain(5000, 'p');
  for (uint32_t preset : {0u, 6u, 9u, 9u | LZMA_PRESET_EXTREME})
  {
    for (bool alone : {false, true})
    {
      std::string packed = PackXz(plain, preset, alone);
      QILzmaStream in(new QIStrStream(packed.data(), static_cast<int>(packed.size())));
      EXPECT_EQ(plain, ReadAll(in)) << preset << (alone ? " lzma" : " xz");
      EXPECT_EQ(LSOK, in.GetError()) << preset;
    }
  }
}

TEST(QILzmaStreamTest, AHeaderAskingForMoreMemoryIsAFormatErrorNamingTheLimit)
{
  // A 13-byte lzma-alone header: properties, a 4 GiB dictionary, an unknown size.
  const std::string header("\x5d\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 13);
  // An xz stream whose filter asks for a 1.5 GiB dictionary: packed with a small one (a 32-bit
  // encoder cannot have the large one), then its block header says 1.5 GiB and gets its CRC
  // again. The header follows the 12-byte stream header; its first byte is its size / 4 - 1;
  // the LZMA2 filter is its ID 0x21, one byte of properties, then the dictionary's code (37:
  // 3 << 29 bytes); its last 4 bytes are the CRC-32 of the rest, little-endian.
  lzma_options_lzma options;
  ASSERT_FALSE(lzma_lzma_preset(&options, 0));
  lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  std::string wide(4096, '\0');
  size_t size = 0;
  ASSERT_EQ(LZMA_OK, lzma_stream_buffer_encode(filters, LZMA_CHECK_CRC32, nullptr, reinterpret_cast<const uint8_t *>("x"), 1,
                                               reinterpret_cast<uint8_t *>(&wide[0]), &size, wide.size()));
  wide.resize(size);
  const size_t blockHeader = 12, headerSize = (static_cast<uint8_t>(wide[blockHeader]) + 1u) * 4;
  size_t filter = wide.find(std::string("\x21\x01", 2), blockHeader);
  ASSERT_LT(filter + 2, blockHeader + headerSize - 4);
  wide[filter + 2] = 37;
  uint32_t crc = lzma_crc32(reinterpret_cast<const uint8_t *>(&wide[blockHeader]), headerSize - 4, 0);
  for (int i = 0; i < 4; ++i) wide[blockHeader + headerSize - 4 + i] = static_cast<char>(crc >> (8 * i));
  for (const std::string &packed : {header, wide})
  {
    RecordingFrame frame;
    QILzmaStream in(new QIStrStream(packed.data(), static_cast<int>(packed.size())));
    EXPECT_EQ("", ReadAll(in));
    EXPECT_TRUE(in.Fail());
    EXPECT_EQ(LSUnsupportedFormat, in.GetError());
    ASSERT_EQ(1u, frame.Texts().size());
    EXPECT_NE(std::string::npos, frame.Texts()[0].find("more than the limit of 128 MiB")) << frame.Texts()[0];
  }
}
