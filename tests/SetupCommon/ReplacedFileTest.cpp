// Replacing an installed file as an undoable change (replacedFile.hpp), on real files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/replacedFile.hpp"
#include "tests/SetupCommon/removalTestSupport.hpp"
#ifdef _WIN32
#include "Setup/Common/longPathWin32.hpp"
#else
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

#ifdef _WIN32
TEST(ReplacedFileTest, LongPathsTakeTheExtendedForm)
{
  // Wine takes paths past MAX_PATH without the form too: the form itself is what is tested.
  std::wstring deep = L"C:\\Games\\" + std::wstring(240, L'd') + L"\\a.txt.gs~n";
  std::wstring share = L"\\\\server\\share\\" + std::wstring(240, L'd') + L"\\a.txt";
  struct Case
  {
    const wchar_t *what;
    std::wstring path, expected;
  } cases[] = {
    {L"short: as it stands", L"C:\\Games\\a.txt", L"C:\\Games\\a.txt"},
    {L"past the limit", deep, L"\\\\?\\" + deep},
    {L"dots resolved first", L"C:\\Games\\x\\..\\" + deep.substr(9), L"\\\\?\\" + deep},
    {L"a network path", share, L"\\\\?\\UNC\\server\\share\\" + std::wstring(240, L'd') + L"\\a.txt"},
    {L"already in the form", L"\\\\?\\" + deep, L"\\\\?\\" + deep},
  };
  for (const Case &c : cases) EXPECT_EQ(c.expected, LongPathForm(c.path.c_str())) << c.what;
}
#endif
