// The removal actions on files and folders, over real folders of the build's system.
#include <gtest/gtest.h>

#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/textConvert.hpp"
#include "tests/SetupCommon/removalTestSupport.hpp"

using namespace removaltest;

namespace
{
IRemovalPlatform &Platform() { return DefaultRemovalPlatform(); }

/// A name of `repeat` copies of letters from outside every ANSI code page at once (Cyrillic,
/// Greek, CJK).
std::wstring ForeignName(int repeat)
{
  std::wstring name;
  for (int i = 0; i < repeat; ++i) name += L"\u0423\u0441\u0442\u0430\u043d\u043e\u0432\u043a\u0430_\u6e38\u620f_\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac_";
  return name;
}
} // namespace

TEST(RemovalFilesTest, DeleteFileIfExistsDeletesFilesOnly)
{
  ScratchFolder dir(L"delete-file");
  WriteFile(dir / L"a.txt");
  WriteFile(dir / L"readme.txt");
  MakeFolder(dir / L"sub");
  // The player made it read-only: the removal deletes it all the same.
  fs::permissions(Local(dir / L"readme.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_FALSE(Platform().RemoveFile((dir / L"readme.txt").c_str()));

  DeleteFileIfExists(Platform(), (dir / L"a.txt").c_str());
  DeleteFileIfExists(Platform(), (dir / L"readme.txt").c_str());
  DeleteFileIfExists(Platform(), (dir / L"missing.txt").c_str());
  DeleteFileIfExists(Platform(), (dir / L"sub").c_str());
  DeleteFileIfExists(Platform(), L"");
  DeleteFileIfExists(Platform(), nullptr);

  EXPECT_FALSE(Exists(dir / L"a.txt"));
  EXPECT_FALSE(Exists(dir / L"readme.txt"));
  EXPECT_TRUE(Exists(dir / L"sub"));
}

TEST(RemovalFilesTest, DeleteFileIfExistsTakesTheCompanionsOfAKilledCopy)
{
  ScratchFolder dir(L"delete-companions");
  // Killed while a.txt's copy was written, over a read-only a.txt kept aside by an earlier try;
  // killed between keeping b.txt aside and putting its copy in place, its first kept name held
  // by then and a running b.txt renamed aside; a b.txt that a rollback could not put back.
  const std::wstring a = dir / L"a.txt", b = dir / L"b.txt";
  const std::wstring gone[] = {a, CopyTempPath(a.c_str()), KeptAsidePath(a.c_str()), KeptAsidePath(b.c_str()),
    KeptAsidePath(b.c_str(), 1), KeptAsidePath(b.c_str(), 2), PutBackPath(b.c_str())};
  for (const std::wstring &path : gone) WriteFile(path);
  fs::permissions(Local(KeptAsidePath(a.c_str())), fs::perms::owner_read);
  WriteFile(dir / L"a.txt.bak");

  DeleteFileIfExists(Platform(), a.c_str());
  DeleteFileIfExists(Platform(), b.c_str());

  for (const std::wstring &path : gone) EXPECT_FALSE(Exists(path)) << WideToUtf8(path.c_str()).Data();
  EXPECT_TRUE(Exists(dir / L"a.txt.bak")) << "another file that begins with the name stays";
}

TEST(RemovalFilesTest, IsDirectoryEmptyCases)
{
  ScratchFolder dir(L"is-empty");
  MakeFolder(dir / L"empty");
  MakeFolder(dir / L"withFile");
  WriteFile(dir / L"withFile\\a.txt");
  MakeFolder(dir / L"withFolder\\inner");
  std::wstring emptyText, missing = dir / L"missing", empty = dir / L"empty", withFile = dir / L"withFile",
                          withFolder = dir / L"withFolder";
  struct Case
  {
    const char *name;
    const wchar_t *path;
    bool expected;
  } cases[] = {
    {"null path", nullptr, true},
    {"empty path", emptyText.c_str(), true},
    {"folder that does not exist", missing.c_str(), true},
    {"empty folder", empty.c_str(), true},
    {"folder holding a file", withFile.c_str(), false},
    {"folder holding a folder", withFolder.c_str(), false},
  };
  for (const Case &c : cases) EXPECT_EQ(IsDirectoryEmpty(Platform(), c.path), c.expected) << c.name;
}

TEST(RemovalFilesTest, RemoveEmptyDirectoryRemovesOneEmptyLevel)
{
  ScratchFolder dir(L"remove-empty");
  MakeFolder(dir / L"outer\\inner");
  MakeFolder(dir / L"full");
  WriteFile(dir / L"full\\kept.txt");

  // The parent is met first in file order: it still holds its sub-folder.
  RemoveEmptyDirectory(Platform(), (dir / L"outer").c_str());
  EXPECT_TRUE(Exists(dir / L"outer"));
  // Newest first: the sub-folder, then its parent.
  RemoveEmptyDirectory(Platform(), (dir / L"outer\\inner").c_str());
  RemoveEmptyDirectory(Platform(), (dir / L"outer").c_str());
  EXPECT_FALSE(Exists(dir / L"outer"));

  RemoveEmptyDirectory(Platform(), (dir / L"full").c_str());
  EXPECT_TRUE(Exists(dir / L"full\\kept.txt"));
  RemoveEmptyDirectory(Platform(), (dir / L"missing").c_str());
  RemoveEmptyDirectory(Platform(), nullptr);
}

TEST(RemovalFilesTest, AFolderThatCannotBeListedIsNeverEmpty)
{
  // The elevated uninstaller must not take a folder it cannot look into for an empty one.
  ScratchFolder dir(L"unlistable");
  std::wstring locked = dir / L"locked", missing = dir / L"missing";
  MakeFolder(locked);
  RecordingRemovalPlatform platform;
  platform.unlistableFolders = {locked, missing};
  EXPECT_FALSE(IsDirectoryEmpty(platform, locked.c_str()));
  EXPECT_TRUE(IsDirectoryEmpty(platform, missing.c_str())) << "a folder that is not there has nothing in it";
  RemoveEmptyDirectory(platform, locked.c_str());
  EXPECT_TRUE(Exists(locked));
}

TEST(RemovalFilesTest, RemoveEmptyDirectoryNeverRemovesALink)
{
  // A junction on the install path (here to an empty folder) is the user's, not a folder the
  // installation made.
  ScratchFolder dir(L"empty-link");
  std::wstring target = dir / L"target", link = dir / L"link";
  MakeFolder(target);
  FolderLink made = MakeFolderLink(link, target);
  if (made == FolderLink::None) GTEST_SKIP() << "this system makes no folder links";
  RemoveEmptyDirectory(Platform(), link.c_str());
  EXPECT_TRUE(Exists(link));
  EXPECT_TRUE(Exists(target));
  RemoveFolderLink(link);
}

TEST(RemovalFilesTest, TheCurrentFolderIsLeftBeforeItIsRemoved)
{
  ScratchFolder dir(L"current");
  fs::path home = fs::current_path();
  MakeFolder(dir / L"empty\\inner");
  MakeFolder(dir / L"tree\\inner");
  WriteFile(dir / L"tree\\inner\\a.txt");

  fs::current_path(Local(dir / L"empty\\inner"));
  RemoveEmptyDirectory(Platform(), (dir / L"empty\\inner").c_str());
  EXPECT_FALSE(Exists(dir / L"empty\\inner"));

  fs::current_path(Local(dir / L"tree\\inner"));
  DeleteDirectoryTree(Platform(), (dir / L"tree").c_str(), true);
  EXPECT_FALSE(Exists(dir / L"tree"));

#ifdef _WIN32
  // The log spells the folder otherwise than the current folder is: other letters (of another
  // script than ASCII too), a way through another folder and back.
  MakeFolder(dir / L"\u00e4rger\\inner");
  fs::current_path(Local(dir / L"\u00e4rger\\inner"));
  RemoveEmptyDirectory(Platform(), (dir / L"x\\..\\\u00c4RGER\\INNER").c_str());
  EXPECT_FALSE(Exists(dir / L"\u00e4rger\\inner"));
#endif
  fs::current_path(home);
}

TEST(RemovalFilesTest, PathsOutsideTheAnsiCodePageAndLongerThan128CharsAreRemoved)
{
  ScratchFolder dir(L"foreign");
  std::wstring folder = dir / ForeignName(3);
  std::wstring file = folder + L"\\" + ForeignName(2) + L".txt";
  ASSERT_GT(file.size(), 128u);
  MakeFolder(folder);
  WriteFile(file);
  ASSERT_TRUE(Exists(file));

  DeleteFileIfExists(Platform(), file.c_str());
  EXPECT_FALSE(Exists(file));
  RemoveEmptyDirectory(Platform(), folder.c_str());
  EXPECT_FALSE(Exists(folder));

  MakeFolder(folder + L"\\" + ForeignName(1));
  WriteFile(folder + L"\\" + ForeignName(1) + L"\\" + ForeignName(1));
  DeleteDirectoryTree(Platform(), folder.c_str(), true);
  EXPECT_FALSE(Exists(folder));
}

TEST(RemovalFilesTest, DeleteDirectoryTreeRemovesTheWholeContent)
{
  ScratchFolder dir(L"tree");
  std::wstring root = dir / L"root";
  auto build = [&] {
    MakeFolder(root + L"\\sub\\deeper");
    MakeFolder(root + L"\\empty");
    WriteFile(root + L"\\a.txt");
    WriteFile(root + L"\\sub\\b.txt");
    WriteFile(root + L"\\sub\\deeper\\c.txt");
    // A read-only file goes too.
    fs::permissions(Local(root + L"\\sub\\b.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  };

  build();
  DeleteDirectoryTree(Platform(), root.c_str(), false);
  EXPECT_TRUE(Exists(root));
  EXPECT_TRUE(IsDirectoryEmpty(Platform(), root.c_str()));

  build();
  DeleteDirectoryTree(Platform(), (root + L"\\").c_str(), true);
  EXPECT_FALSE(Exists(root));

  DeleteDirectoryTree(Platform(), (dir / L"missing").c_str(), true);
  DeleteDirectoryTree(Platform(), L"", true);
  DeleteDirectoryTree(Platform(), nullptr, true);
  EXPECT_TRUE(Exists(dir.Path()));
}

TEST(RemovalFilesTest, DeleteDirectoryTreeNeverFollowsALinkOutOfTheTree)
{
  ScratchFolder dir(L"tree-link");
  std::wstring outside = dir / L"outside", root = dir / L"root", link = root + L"\\sub\\link";
  MakeFolder(outside + L"\\deeper");
  WriteFile(outside + L"\\kept.txt");
  WriteFile(outside + L"\\deeper\\kept.txt");
  MakeFolder(root + L"\\sub");
  WriteFile(root + L"\\sub\\gone.txt");
  FolderLink made = MakeFolderLink(link, outside);
  if (made == FolderLink::None) GTEST_SKIP() << "this system makes no folder links";

  EXPECT_FALSE(IsDirectoryEmpty(Platform(), (root + L"\\sub").c_str()));
  DeleteDirectoryTree(Platform(), root.c_str(), true);

  EXPECT_TRUE(Exists(outside + L"\\kept.txt"));
  EXPECT_TRUE(Exists(outside + L"\\deeper\\kept.txt"));
  EXPECT_FALSE(Exists(root + L"\\sub\\gone.txt"));
  // Wine cannot remove a link of the host system: there the link, and so its folders, stay.
  if (made == FolderLink::System)
  {
    EXPECT_FALSE(Exists(root));
  }
  RemoveFolderLink(link);
}

TEST(RemovalFilesTest, DeleteDirectoryTreeOfALinkRemovesTheLinkOnly)
{
  ScratchFolder dir(L"root-link");
  std::wstring outside = dir / L"outside", link = dir / L"link";
  MakeFolder(outside);
  WriteFile(outside + L"\\kept.txt");
  FolderLink made = MakeFolderLink(link, outside);
  if (made == FolderLink::None) GTEST_SKIP() << "this system makes no folder links";

  DeleteDirectoryTree(Platform(), link.c_str(), false);
  EXPECT_TRUE(Exists(link));
  EXPECT_TRUE(Exists(outside + L"\\kept.txt"));

  DeleteDirectoryTree(Platform(), link.c_str(), true);
  if (made == FolderLink::System)
  {
    EXPECT_FALSE(Exists(link));
  }
  EXPECT_TRUE(Exists(outside + L"\\kept.txt"));
  RemoveFolderLink(link);
}

TEST(RemovalFilesTest, DeleteFileWithRetriesTriesAgainAfterAFailure)
{
  ScratchFolder dir(L"retries");
  std::wstring file = dir / L"program.exe";
  WriteFile(file);
  RecordingRemovalPlatform platform;

  platform.failingRemoves = 100;
  EXPECT_FALSE(DeleteFileWithRetries(platform, file.c_str(), 10, 1));
  EXPECT_EQ(platform.removeCalls, 10);
  EXPECT_TRUE(Exists(file));

  platform.failingRemoves = 2;
  platform.removeCalls = 0;
  EXPECT_TRUE(DeleteFileWithRetries(platform, file.c_str(), 10, 1));
  EXPECT_EQ(platform.removeCalls, 3);
  EXPECT_FALSE(Exists(file));
}
