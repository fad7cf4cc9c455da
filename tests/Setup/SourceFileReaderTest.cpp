// Tests of the copy worker's sources: plain files through zlib or the xz stream, and library
// streams decoded by the name of the item.
#include "Setup/Setup/Copy/copySource.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "El/QStream/qStream.hpp"
#include "tests/Setup/packedBytes.hpp"

namespace
{
const std::string Text = "The quick brown fox jumps over the lazy dog.\n";

/// Everything `input` gives in blocks of `blockSize` bytes, or "(error)" when a read fails.
std::string ReadAll(ICopyInput &input, int blockSize = 7)
{
  std::string all;
  std::vector<char> block(static_cast<size_t>(blockSize)); // exactly: a read past it is caught
  for (;;)
  {
    int read = input.Read(block.data(), blockSize);
    if (read < 0) return all + "(error)";
    if (read == 0) return all;
    all.append(block.data(), static_cast<size_t>(read));
  }
}

/// One source and what reading it gives ("(error)": a read fails, maybe after good bytes).
struct ReadCase
{
  const char *name;
  std::string bytes;
  std::string expected;
};

void ExpectRead(const ReadCase &c, ICopyInput &input, int blockSize = 7)
{
  std::string read = ReadAll(input, blockSize);
  if (c.expected == "(error)")
    EXPECT_NE(std::string::npos, read.find("(error)")) << c.name;
  else
    EXPECT_EQ(c.expected, read) << c.name;
}

void WriteFile(const std::string &name, const std::string &bytes)
{
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}
} // namespace

TEST(SourceFileReaderTest, PlainFiles)
{
  std::string gzip = GzipOf(Text), xz = XzOf(Text);
  ReadCase cases[] = {
    {"plain.txt", Text, Text},
    {"empty.txt", "", ""},
    // zlib's reader unpacks gzip content whatever the name.
    {"packed.txt", gzip, Text},
    {"packed.txt.gz", gzip, Text},
    {"plain.txt.gz", Text, Text},
    // The first two bytes tell gzip content from other content.
    {"one byte of the gzip magic.bin", "\x1F", "\x1F"},
    {"two bytes.bin", "ab", "ab"},
    {"almost the gzip magic.bin", "\x1F\x8C" + Text, "\x1F\x8C" + Text},
    {"the gzip magic alone.bin", "\x1F\x8B", "(error)"},
    {"the gzip magic, then no gzip.bin", "\x1F\x8B" + Text, "(error)"},
    {"packed.txt.xz", xz, Text},
    {"PACKED.TXT.XZ", xz, Text},
    // An ".xz" name decides: the content is decoded as xz even when it is gzip.
    {"wrong.xz", gzip, "(error)"},
    {"cut.gz", gzip.substr(0, gzip.size() - 12), "(error)"},
    {"cut.xz", xz.substr(0, xz.size() / 2), "(error)"},
  };
  for (const auto &c : cases)
  {
    WriteFile(c.name, c.bytes);
    // The copy worker's block, a small one and one byte at a time.
    for (int blockSize : {CopyBlockBytes, 7, 1})
    {
      SourceFileReader reader;
      ASSERT_TRUE(reader.Open(c.name)) << c.name;
      ExpectRead(c, reader, blockSize);
    }
  }
}

TEST(SourceFileReaderTest, AFolderIsNotReadAsAnEmptyFile)
{
  // Windows does not open a folder as a file; POSIX does, and fails its first read.
  ASSERT_TRUE(std::filesystem::create_directory("folder.txt"));
  SourceFileReader reader;
  if (reader.Open("folder.txt")) { EXPECT_EQ("(error)", ReadAll(reader)); }
}

TEST(SourceFileReaderTest, MissingFilesDoNotOpen)
{
  for (const char *name : {"missing.txt", "missing.gz", "missing.xz"})
  {
    SourceFileReader reader;
    EXPECT_FALSE(reader.Open(name)) << name;
    EXPECT_EQ(-1, reader.Read(nullptr, 0)) << name;
  }
}

TEST(SourceFileReaderTest, ReopenAfterClose)
{
  WriteFile("first.xz", XzOf("first"));
  WriteFile("second.txt", "second");
  SourceFileReader reader;
  ASSERT_TRUE(reader.Open("first.xz"));
  EXPECT_EQ("first", ReadAll(reader));
  reader.Close();
  reader.Close();
  ASSERT_TRUE(reader.Open("second.txt"));
  EXPECT_EQ("second", ReadAll(reader));
}

TEST(SourceFileReaderTest, StreamsAreDecodedByTheirName)
{
  std::string gzip = GzipOf(Text), xz = XzOf(Text);
  ReadCase cases[] = {
    {"data\\a.txt", Text, Text},
    {"data\\a.txt.gz", gzip, Text},
    {"DATA\\A.TXT.GZ", gzip, Text},
    {"data\\a.txt.xz", xz, Text},
    // Other names are copied as they are, packed or not.
    {"data\\a.gzip", gzip, gzip},
    {"data.gz\\a.txt", gzip, gzip},
    {"data\\cut.gz", gzip.substr(0, gzip.size() / 2), "(error)"},
    {"data\\cut.xz", xz.substr(0, xz.size() - 3), "(error)"},
  };
  for (const auto &c : cases)
  {
    StreamCopyInput input(std::make_unique<QIStrStream>(c.bytes.data(), static_cast<int>(c.bytes.size())), c.name);
    ExpectRead(c, input);
  }
}
