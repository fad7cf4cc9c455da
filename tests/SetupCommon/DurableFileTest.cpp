// Durable file writes on real folders of the build's system: a whole file replaced in one step,
// bytes appended to a file kept open, and how each says that it failed.
#include "Setup/Common/durableFile.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/SetupCommon/removalTestSupport.hpp"

using namespace removaltest;

namespace
{
std::string ReadBytes(const std::wstring &path)
{
  std::ifstream in(Local(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned long Replace(const std::wstring &path, const std::string &bytes)
{
  return ReplaceFileDurably(path.c_str(), bytes.data(), bytes.size());
}
} // namespace

TEST(DurableFileTest, AWholeFileTakesThePlaceOfTheOldOneAndNothingStaysBesideIt)
{
  ScratchFolder dir(L"replace");
  const std::wstring log = dir / L"UnInstall.log";
  EXPECT_EQ(log + L".new", ReplacementPath(log.c_str()));
  EXPECT_EQ(0u, Replace(log, "Game\r\nF:a\r\n")) << "a file that was not there";
  EXPECT_EQ("Game\r\nF:a\r\n", ReadBytes(log));
  // A run killed before its move left a replacement: it is written anew.
  WriteFile(ReplacementPath(log.c_str()), "a killed run's replacement, longer than the new one");
  EXPECT_EQ(0u, Replace(log, "Game\r\n"));
  EXPECT_EQ("Game\r\n", ReadBytes(log));
  EXPECT_FALSE(Exists(ReplacementPath(log.c_str())));
  EXPECT_EQ(0u, Replace(log, ""));
  EXPECT_EQ("", ReadBytes(log));
}

TEST(DurableFileTest, AReplacementThatFailsLeavesTheOldFileAndSaysWhy)
{
  ScratchFolder dir(L"replace-fails");
  // The replacement cannot be made: its folder is missing.
  EXPECT_NE(0u, Replace(dir / L"missing\\UnInstall.log", "Game\r\n"));
  EXPECT_FALSE(Exists(dir / L"missing"));
  // It is written but cannot take the place of a folder of that name.
  const std::wstring folder = dir / L"UnInstall.log";
  MakeFolder(folder);
  WriteFile(folder + L"\\kept.txt", "kept");
  EXPECT_NE(0u, Replace(folder, "Game\r\n"));
  EXPECT_EQ("kept", ReadBytes(folder + L"\\kept.txt"));
  EXPECT_FALSE(Exists(ReplacementPath(folder.c_str()))) << "the replacement goes again";
}

TEST(DurableFileTest, AppendedBytesFollowWhatTheFileHeld)
{
  ScratchFolder dir(L"append");
  const std::wstring log = dir / L"UnInstall.log";
  CAppendedFile file;
  EXPECT_FALSE(file.IsOpen());
  EXPECT_NE(0u, file.Append("F:a\r\n", 5, false)) << "nothing open";
  WriteFile(log, "Game\r\n");
  ASSERT_EQ(0u, file.Open(log.c_str()));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(0u, file.Append("F:a\r\n", 5, false));
  EXPECT_EQ(0u, file.Append("K:b\r\n", 5, true));
  EXPECT_EQ(0u, file.Append("", 0, true));
  EXPECT_EQ("Game\r\nF:a\r\nK:b\r\n", ReadBytes(log));
  file.Close();
  EXPECT_FALSE(file.IsOpen());

  // A missing file is made; a missing folder is an error.
  const std::wstring fresh = dir / L"fresh.log";
  ASSERT_EQ(0u, file.Open(fresh.c_str()));
  EXPECT_EQ(0u, file.Append("Game\r\n", 6, true));
  EXPECT_EQ("Game\r\n", ReadBytes(fresh));
  EXPECT_NE(0u, file.Open((dir / L"missing\\a.log").c_str()));
  EXPECT_FALSE(file.IsOpen());
}
