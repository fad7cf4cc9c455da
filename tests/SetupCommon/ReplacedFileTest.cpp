// Replacing an installed file as an undoable change (replacedFile.hpp), on real files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/replacedFile.hpp"
#include "tests/SetupCommon/removalTestSupport.hpp"
#ifndef _WIN32
#include "Setup/Common/replacedFileTesting.hpp"
#endif

using namespace removaltest;

namespace
{
std::string Read(const std::wstring &path)
{
  std::ifstream in(Local(path), std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(missing)";
}

/// The copy taking the name: a new file renamed over it.
void Replace(const std::wstring &path, const std::string &text)
{
  WriteFile(path + L".new", text);
  fs::rename(Local(path + L".new"), Local(path));
}
} // namespace

TEST(ReplacedFileTest, KeptFileGoesBackOrIsDiscarded)
{
  ScratchFolder dir(L"replaced");
  std::wstring path = dir / L"game.exe", kept = KeptAsidePath(path.c_str());
#ifndef _WIN32
  for (bool secondNames : {true, false})
#else
  for (bool secondNames : {true})
#endif
  {
#ifndef _WIN32
    RefuseSecondNames(!secondNames);
#endif
    // A rollback: the file from before is back, nothing kept.
    WriteFile(path, "old");
    std::wstring reason;
    KeptFile keptFile;
    ASSERT_TRUE(KeepAside(path.c_str(), keptFile, reason)) << secondNames;
    EXPECT_EQ(kept, keptFile.path);
    EXPECT_EQ("old", Read(path)) << "the name keeps its file";
    EXPECT_TRUE(HasKept(path.c_str()));
    Replace(path, "new");
    EXPECT_EQ("old", Read(kept));
    EXPECT_TRUE(PutBack(path.c_str(), keptFile));
    EXPECT_EQ("old", Read(path));
    EXPECT_FALSE(Exists(kept));
    EXPECT_FALSE(PutBack(path.c_str(), keptFile)) << "nothing left to put back";
    EXPECT_EQ("old", Read(path));

    // A successful run: the new file stays alone.
    ASSERT_TRUE(KeepAside(path.c_str(), keptFile, reason));
    Replace(path, "new");
    EXPECT_EQ(DiscardResult::Gone, Discard(keptFile.path));
    EXPECT_EQ("new", Read(path));
    EXPECT_FALSE(Exists(kept));
    EXPECT_EQ(DiscardResult::Gone, Discard(keptFile.path)) << "none kept";

    // The copy could not take the name: the file there stays, its kept name goes.
    ASSERT_TRUE(KeepAside(path.c_str(), keptFile, reason));
    Discard(keptFile.path);
    EXPECT_EQ("new", Read(path));
    EXPECT_FALSE(Exists(kept));
  }
#ifndef _WIN32
  RefuseSecondNames(false);
#endif
}

TEST(ReplacedFileTest, KeepingAsideReplacesAStaleKeptFileAndRefusesFolders)
{
  ScratchFolder dir(L"stale");
  std::wstring path = dir / L"a.txt", kept = KeptAsidePath(path.c_str());
  WriteFile(path, "now");
  WriteFile(kept, "stale");
  std::wstring reason;
  KeptFile keptFile;
  ASSERT_TRUE(KeepAside(path.c_str(), keptFile, reason));
  EXPECT_EQ("now", Read(kept));

  MakeFolder(dir / L"folder");
  EXPECT_FALSE(KeepAside((dir / L"folder").c_str(), keptFile, reason));
  EXPECT_FALSE(reason.empty()) << "the system's reason";
  EXPECT_FALSE(Exists(KeptAsidePath((dir / L"folder").c_str())));
}


#ifndef _WIN32
// A program runs from a file: Windows renames it and gives it a second name, but deletes none of
// its names and replaces it by no rename (the stub of runningProgramPosix.hpp).
TEST(ReplacedFileTest, ARunningProgramsFileIsRenamedAsideNeverReplaced)
{
  ScratchFolder dir(L"running");
  std::wstring path = dir / L"Game.exe";
  WriteFile(path, "old");
  RunProgramFrom(path.c_str(), L"Game");
  std::wstring reason, aside;
  KeptFile kept;
  ASSERT_TRUE(KeepAside(path.c_str(), kept, reason));
  // A retry finds the second name it made and keeps it: no name is used up while it runs.
  ASSERT_TRUE(KeepAside(path.c_str(), kept, reason));
  EXPECT_EQ(KeptAsidePath(path.c_str()), kept.path);
  ASSERT_TRUE(MoveAside(path.c_str(), kept, aside));
  EXPECT_EQ(KeptAsidePath(path.c_str(), 1), aside);
  EXPECT_FALSE(Exists(path)) << "the name is free for the new file";
  EXPECT_EQ("old", Read(aside));
  EXPECT_EQ(DiscardResult::AtRestart, Discard(aside)) << "the running file stays until the restart";
  EXPECT_EQ(std::vector<std::wstring>{aside}, TakeFilesDeletedAtRestart());
  ASSERT_TRUE(MoveBack(path.c_str(), aside));
  EndPrograms();
  EXPECT_EQ("old", Read(path));
}

TEST(ReplacedFileTest, AKeptNameThatCannotGoMakesWayForTheNext)
{
  // What an earlier repair kept is held by another program (deleted at the next restart); every
  // kept name held, nothing is kept, and the system's reason says why.
  ScratchFolder dir(L"held");
  std::wstring path = dir / L"Game.exe";
  WriteFile(path, "now");
  std::wstring reason;
  KeptFile kept;
  for (int index = 0; index < KeptNameCount; ++index)
  {
    std::wstring held = KeptAsidePath(path.c_str(), index);
    WriteFile(held, "held");
    RunProgramFrom(held.c_str(), L"Scanner");
    bool last = index + 1 == KeptNameCount;
    EXPECT_EQ(!last, KeepAside(path.c_str(), kept, reason)) << index;
    if (!last)
    {
      EXPECT_EQ(KeptAsidePath(path.c_str(), index + 1), kept.path);
      EXPECT_EQ("now", Read(kept.path));
      EXPECT_EQ(DiscardResult::Gone, Discard(kept.path));
    }
  }
  EXPECT_FALSE(reason.empty());
  EndPrograms();
}

TEST(ReplacedFileTest, AKeptFileThatCouldNotGoBackGoesBackBeforeTheNextKeep)
{
  ScratchFolder dir(L"back");
  std::wstring path = dir / L"a.txt";
  WriteFile(path, "old");
  std::wstring reason;
  KeptFile kept;
  ASSERT_TRUE(KeepAside(path.c_str(), kept, reason));
  Replace(path, "new");
  ASSERT_TRUE(KeepForPutBack(path.c_str(), kept));
  EXPECT_EQ("old", Read(PutBackPath(path.c_str())));
  EXPECT_FALSE(Exists(kept.path)) << "no longer taken for a killed run's kept file";
  // The next run keeps the file from before the failed one, not the file its copy left.
  ASSERT_TRUE(KeepAside(path.c_str(), kept, reason));
  EXPECT_EQ("old", Read(path));
  EXPECT_EQ("old", Read(kept.path));
  EXPECT_FALSE(Exists(PutBackPath(path.c_str())));
}

TEST(ReplacedFileTest, AReplacedFilesAttributesComeBackWithIt)
{
  // Read-only: a copy of it (no second names) is made without, and Windows' rename over the
  // file drops it from the file and so from its second name.
  ScratchFolder dir(L"attributes");
  std::wstring path = dir / L"a.txt";
  for (bool secondNames : {true, false})
  {
    RefuseSecondNames(!secondNames);
    WriteFile(path, "old");
    fs::permissions(Local(path), fs::perms::owner_read | fs::perms::group_read);
    std::wstring reason;
    KeptFile kept;
    ASSERT_TRUE(KeepAside(path.c_str(), kept, reason)) << secondNames;
    fs::permissions(Local(kept.path), fs::perms::owner_read | fs::perms::owner_write);
    Replace(path, "new");
    ASSERT_TRUE(PutBack(path.c_str(), kept));
    EXPECT_EQ("old", Read(path));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::group_read, fs::status(Local(path)).permissions()) << secondNames;
    fs::permissions(Local(path), fs::perms::owner_all);
  }
  RefuseSecondNames(false);
}
#endif
