// Durable file writes on real folders of the build's system: a whole file replaced in one step,
// bytes appended to a file kept open, and how each says that it failed; what a user planted at
// the names they write (a link, a second name of another file, a folder) is never written
// through. Links of files are made natively only (Wine makes none); a second name everywhere.
#include "Setup/Common/durableFile.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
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
  return ReplaceFileDurably(path.c_str(), bytes.data(), bytes.size(), FreshFileAccess::AdministratorsOnly);
}

/// True when `path` is itself a file (no link) that has no other name.
bool IsLoneFile(const std::wstring &path)
{
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(Local(path), error)) && fs::hard_link_count(Local(path), error) == 1;
}

/// What a user plants at a name before the program writes it: `victim` is a file outside
/// the program's reach that the plant leads to.
struct Plant
{
  const char *what;
  std::function<bool(const std::wstring &at, const std::wstring &victim)> make; ///< false: not on this system
};

/// The victim as it was: its bytes, or still nothing where a link led.
void ExpectUntouched(const std::wstring &victim, bool was)
{
  EXPECT_EQ(was, Exists(victim)) << "nothing made where the link led";
  EXPECT_EQ(was ? "the victim's" : "", ReadBytes(victim));
}

const Plant Plants[] = {
  {"a second name of another file",
    [](const std::wstring &at, const std::wstring &victim) {
      std::error_code error;
      fs::create_hard_link(Local(victim), Local(at), error);
      return !error;
    }},
#ifndef _WIN32
  {"a link to another file",
    [](const std::wstring &at, const std::wstring &victim) {
      fs::create_symlink(Local(victim), Local(at));
      return true;
    }},
  {"a link to where another file would be made",
    [](const std::wstring &at, const std::wstring &victim) {
      fs::remove(Local(victim));
      fs::create_symlink(Local(victim), Local(at));
      return true;
    }},
#endif
};

/// Plants each of Plants at `name` in a scratch folder and has `write` write there (its path
/// given); the file the plant leads to stays as it was.
void ForEachPlant(const std::wstring &name, const std::function<void(const std::wstring &at)> &write)
{
  for (const Plant &plant : Plants)
  {
    SCOPED_TRACE(plant.what);
    ScratchFolder dir(L"planted");
    const std::wstring at = dir / name, victim = dir / L"victim.txt";
    WriteFile(victim, "the victim's");
    if (!plant.make(at, victim)) continue;
    const bool victimWas = Exists(victim);
    write(at);
    ExpectUntouched(victim, victimWas);
  }
}
} // namespace

TEST(DurableFileTest, WhatIsPlantedAtTheReplacementIsNeverWrittenThrough)
{
  ForEachPlant(L"UnInstall.log.new", [](const std::wstring &fresh) {
    const std::wstring log = fresh.substr(0, fresh.size() - 4);
    ASSERT_EQ(fresh, ReplacementPath(log.c_str()));
    ASSERT_EQ(0u, Replace(log, "Game\r\n"));
    EXPECT_EQ("Game\r\n", ReadBytes(log));
    EXPECT_TRUE(IsLoneFile(log)) << "a file of its own, not the link or the other file";
    EXPECT_FALSE(Exists(fresh));
  });
}

TEST(DurableFileTest, AFreshFileTakesNoLinkOrOtherNameAndRefusesAFolder)
{
  ForEachPlant(L"checkFileList.lst", [](const std::wstring &list) {
    ASSERT_EQ(0u, WriteFreshFile(list.c_str(), "list", 4, FreshFileAccess::Inherited, false));
    EXPECT_EQ("list", ReadBytes(list));
    EXPECT_TRUE(IsLoneFile(list));
  });
  // A folder is a user's: refused, and it stays with what it holds.
  ScratchFolder dir(L"fresh-folder");
  const std::wstring folder = dir / L"UnInstall.log.new";
  MakeFolder(folder);
  WriteFile(folder + L"\\kept.txt", "kept");
  intptr_t handle = -1;
  EXPECT_NE(0u, CreateFreshFile(folder.c_str(), FreshFileAccess::AdministratorsOnly, handle));
  EXPECT_EQ("kept", ReadBytes(folder + L"\\kept.txt"));
  EXPECT_NE(0u, Replace(dir / L"UnInstall.log", "Game\r\n"));
  EXPECT_FALSE(Exists(dir / L"UnInstall.log"));
  EXPECT_EQ("kept", ReadBytes(folder + L"\\kept.txt"));
}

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

  // The program appends only to a file it put in place: a missing one is not made.
  const std::wstring fresh = dir / L"fresh.log";
  EXPECT_NE(0u, file.Open(fresh.c_str()));
  EXPECT_FALSE(Exists(fresh));
  EXPECT_NE(0u, file.Open((dir / L"missing\\a.log").c_str()));
  EXPECT_FALSE(file.IsOpen());
}

TEST(DurableFileTest, NoLineIsAppendedThroughWhatWasPlantedAtTheLogsName)
{
  ForEachPlant(L"UnInstall.log", [](const std::wstring &log) {
    CAppendedFile file;
    EXPECT_NE(0u, file.Open(log.c_str()));
    EXPECT_FALSE(file.IsOpen());
  });
}
