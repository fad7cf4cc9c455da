// Plain-file helpers, path and file-time conversions.
#include <gtest/gtest.h>

#include <string>

#include "El/QStream/fileHandle.hpp"
#include "El/QStream/fileTime.hpp"
#include "El/QStream/plainFile.hpp"
#include "streamTestSupport.hpp"

// Missing names give size 0 and timestamp 0. A folder fails PlainFileExists but passes
// PlainFileAttributeTest; a missing file also passes it, while a regular file fails it.
TEST(PlainFileTest, ExistsAndSize)
{
  std::string name = WriteScratchFile("plain.bin", "1234567");
  EXPECT_TRUE(PlainFileExists(name.c_str()));
  EXPECT_EQ(7, PlainFileSize(name.c_str()));
  EXPECT_FALSE(PlainFileExists("missing.bin"));
  EXPECT_EQ(0, PlainFileSize("missing.bin"));
  EXPECT_EQ(0, PlainFileTimestamp("missing.bin"));
  EXPECT_FALSE(PlainFileExists(".")) << "a folder does not open as a file";
  EXPECT_TRUE(PlainFileAttributeTest(".")) << "a folder";
  EXPECT_TRUE(PlainFileAttributeTest("missing.bin"));
  EXPECT_FALSE(PlainFileAttributeTest(name.c_str()));
  EXPECT_TRUE(PlainFileAccessible(name.c_str()));
  EXPECT_FALSE(PlainFileAccessible("missing.bin"));
}

// A backslash before the name is accepted as a folder separator.
TEST(PlainFileTest, BackslashesAreFolderSeparators)
{
  WriteScratchFile("sep.bin", "xy");
  EXPECT_TRUE(PlainFileExists(".\\sep.bin"));
  EXPECT_EQ(2, PlainFileSize(".\\sep.bin"));
}

// PlainFileDelete counts a missing file as success, while PlainFileUnlink returns false for a
// missing file and for a folder.
TEST(PlainFileTest, DeleteAndUnlink)
{
  std::string name = WriteScratchFile("delete-me.bin", "x");
  EXPECT_TRUE(PlainFileDelete(name.c_str()));
  EXPECT_FALSE(PlainFileExists(name.c_str()));
  EXPECT_TRUE(PlainFileDelete(name.c_str())) << "a missing file counts as deleted";
  EXPECT_FALSE(PlainFileUnlink(name.c_str()));
  EXPECT_FALSE(PlainFileUnlink(".")) << "a folder is no file";
}

// Copying onto a name that differs from the source only in case leaves the source's 70000 bytes
// unchanged.
TEST(PlainFileTest, CopyPlainFile)
{
  std::string data = PatternBytes(70000);
  std::string source = WriteScratchFile("copy-source.bin", data);
  CopyPlainFile(source.c_str(), "copy-target.bin");
  EXPECT_EQ(data, FileBytes("copy-target.bin"));
  CopyPlainFile(source.c_str(), "COPY-SOURCE.BIN");
  EXPECT_EQ(data, FileBytes(source)) << "the same name ignoring case is left alone";
}

// Every forward slash becomes a backslash. Existing backslashes and the trailing separator are
// kept, and an empty input gives an empty result.
TEST(PlainFileTest, ConvertSlashes)
{
  RString out;
  ConvertSlashes(out, "a/b\\c/");
  EXPECT_STREQ("a\\b\\c\\", out);
  ConvertSlashes(out, "");
  EXPECT_TRUE(out.IsEmpty());
}

// File times count ticks of 10^7 per second from an epoch 11644473600 seconds before the seconds
// epoch. Second 0 therefore maps to 11644473600 × 10^7 = 116444736000000000, and 1700000000 maps
// there and back.
TEST(PlainFileTest, FileTimes)
{
  EXPECT_EQ(0u, FileTimeToSeconds(116444736000000000ull));
  EXPECT_EQ(116444736000000000ull, SecondsToFileTime(0));
  EXPECT_EQ(1700000000u, FileTimeToSeconds(SecondsToFileTime(1700000000u)));
  EXPECT_EQ((1700000000ull + 11644473600ull) * 10000000ull, SecondsToFileTime(1700000000u));
}
