// Tests of the paths the removal takes: their text read once, and no link followed on a machine
// that resolves names as Windows does (tests/fuzz/memoryMachine.hpp).
#include "Setup/UnInstall/removalPath.hpp"

#include <gtest/gtest.h>

#include <string>

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/UnInstall/gameDirs.hpp"
#include "Setup/UnInstall/uninstallReplay.hpp"
#include "tests/UnInstall/uninstallTestSupport.hpp"
#include "tests/fuzz/memoryMachine.hpp"

namespace
{
const wchar_t InstallFolder[] = L"C:\\Games\\Game";

TEST(RemovalPathTest, ThePathsTextSaysWhereItLiesOrThatItIsReadOtherwise)
{
  const std::wstring folderKey = WindowsPathKey(InstallFolder);
  struct Case
  {
    const wchar_t *path;
    RemovalPath::Place place;
    size_t walkFrom; ///< where the walk starts: after the install folder or the root
  } cases[] = {
    {L"C:\\Games\\Game\\data\\a.pak", RemovalPath::Inside, 13},
    {L"c:/GAMES//game/data/", RemovalPath::Inside, 14},
    {L"C:\\Games\\Game", RemovalPath::Inside, 13},
    {L"C:\\Games\\Game\\", RemovalPath::Inside, 13},
    {L"C:\\Games\\Game 2\\a.pak", RemovalPath::Outside, 2},
    {L"C:\\Games\\Gam\\a.pak", RemovalPath::Outside, 2},
    {L"C:\\Games", RemovalPath::Outside, 2},
    {L"D:\\Games\\Game\\a.pak", RemovalPath::Outside, 2},
    {L"C:\\ProgramData\\Start Menu\\Game.lnk", RemovalPath::Outside, 2},
    {L"\\\\server\\share\\Game\\a.pak", RemovalPath::Outside, 14},
    {L"\\Games\\Game\\a.pak", RemovalPath::Outside, 0},
    // Junctions "j " and "x.": asked about as "j" and "x", walked through as "j " and "x.".
    {L"C:\\Games\\Game\\j \\x.dll", RemovalPath::Refused, 0},
    {L"C:\\Games\\Game\\x..\\y.dll", RemovalPath::Refused, 0},
    {L"C:\\Games\\Game\\x.dll.", RemovalPath::Refused, 0},
    {L"C:\\Games\\Game\\x.dll ", RemovalPath::Refused, 0},
    {L"C:\\Games\\Game\\.\\x.dll", RemovalPath::Refused, 0},
    {L"C:\\Games\\Game\\..\\x.dll", RemovalPath::Refused, 0},
    {L"C:\\Users\\Other\\..\\..\\Games\\Game\\x.dll", RemovalPath::Refused, 0},
    // Devices in any folder, and streams.
    {L"C:\\Games\\Game\\CON\\x.dll", RemovalPath::Refused, 0},
    {L"C:\\Games\\Game\\nul.txt", RemovalPath::Refused, 0},
    {L"C:\\Games\\Game\\com1 .x\\y.dll", RemovalPath::Refused, 0},
    {L"C:\\Games\\Game\\LPT\u00B9\\y.dll", RemovalPath::Refused, 0},
    {L"C:\\Games\\Game\\conout$", RemovalPath::Refused, 0},
    {L"C:\\Games\\Game\\data::$INDEX_ALLOCATION\\x.dll", RemovalPath::Refused, 0},
    {L"C:\\Games\\Game\\console\\com10.dll", RemovalPath::Inside, 13},
    // No full path, or one that Windows takes as it is written.
    {L"\\\\?\\C:\\Games\\Game\\x.dll", RemovalPath::Refused, 0},
    {L"\\\\.\\C:\\Games\\Game\\x.dll", RemovalPath::Refused, 0},
    {L"C:Games\\Game\\x.dll", RemovalPath::Refused, 0},
    {L"Games\\Game\\x.dll", RemovalPath::Refused, 0},
    {L"", RemovalPath::Refused, 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "path " << WideToUtf8(CStringW(c.path)).Data());
    RemovalPath read = ReadRemovalPath(c.path, folderKey);
    EXPECT_EQ(c.place, read.place);
    if (c.place != RemovalPath::Refused) EXPECT_EQ(c.walkFrom, read.walkFrom);
  }
  EXPECT_EQ(RemovalPath::Outside, ReadRemovalPath(L"C:\\Games\\Game\\a.pak", std::wstring()).place) << "no folder";
}

TEST(RemovalPathTest, NoLineIsFollowedThroughALink)
{
  // The machine's junctions "c:\game\saves", "c:\games\game\j " and "c:\games\game\x." lead to
  // "c:\users\other", which holds x.dll, y.dll and the folder "sub".
  struct Case
  {
    const wchar_t *line;
    const wchar_t *file; ///< what the line reaches
    bool removed;
  } cases[] = {
    {L"F:C:\\Games\\Game\\data\\a.bin", L"C:\\Games\\Game\\data\\a.bin", true},
    {L"F:C:\\Users\\Other\\x.dll", L"C:\\Users\\Other\\x.dll", true},
    {L"F:C:\\Games\\Game\\j \\x.dll", L"C:\\Users\\Other\\x.dll", false},
    {L"F:C:\\Games\\Game\\x..\\y.dll", L"C:\\Users\\Other\\y.dll", false},
    {L"E:!none:C:\\Games\\Game\\j \\x.dll", L"C:\\Users\\Other\\x.dll", false},
    {L"F:C:\\Games\\Game\\sub\\..\\j \\x.dll", L"C:\\Users\\Other\\x.dll", false},
    // Outside the install folder a link counts wherever it is: a guarded log names
    // shortcuts and files there, and any folder may be a user's.
    {L"F:c:\\game\\saves\\x.dll", L"C:\\Users\\Other\\x.dll", false},
    {L"D:c:\\game\\saves\\sub", L"C:\\Users\\Other\\sub", false},
    {L"E:!none:c:/game/saves/y.dll", L"C:\\Users\\Other\\y.dll", false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "line " << WideToUtf8(CStringW(c.line)).Data());
    MemoryUninstallPlatform platform;
    platform.removal.AddFolder(L"c:\\users\\other\\sub");
    platform.removal.AddFile(L"c:\\games\\game\\data\\a.bin");
    UserDirsInfo userDirs(platform);
    UninstallReplay replay(platform, userDirs, CStringW(InstallFolder), false);
    replay.ProcessUninstallLine(c.line);
    EXPECT_FALSE(platform.removal.changedBehindLink);
    EXPECT_EQ(c.removed, !platform.removal.PathExists(c.file));
    EXPECT_EQ(c.removed ? 0u : 1u, replay.Leftovers().size()) << "what is there behind the link is listed as left";
  }
}

TEST(RemovalPathTest, TheInstallFolderItselfMayLieBehindALink)
{
  // As an administrator's mounted volume or moved folder: only what lies below the install
  // folder is reached through it.
  MemoryUninstallPlatform platform;
  platform.removal.AddLink(L"c:\\mounted", L"d:\\volume");
  platform.removal.AddFile(L"d:\\volume\\game\\a.bin");
  platform.removal.AddFile(L"d:\\volume\\other.txt");
  UserDirsInfo userDirs(platform);
  UninstallReplay replay(platform, userDirs, CStringW(L"C:\\Mounted\\Game"), false);
  replay.ProcessUninstallLine(L"F:C:\\Mounted\\Game\\a.bin");
  replay.ProcessUninstallLine(L"F:C:\\Mounted\\other.txt");
  EXPECT_FALSE(platform.removal.PathExists(L"d:\\volume\\game\\a.bin"));
  EXPECT_TRUE(platform.removal.PathExists(L"d:\\volume\\other.txt")) << "outside the install folder";
}

TEST(RemovalPathTest, ALinkThatALineNamesGoesAsALink)
{
  using namespace uninstalltest;
  ScratchFolder folder(L"removal-path");
  const std::wstring install = folder / L"Game", target = folder / L"target.dll", link = install + L"\\link.dll";
  MakeFolder(install);
  WriteFile(target);
  std::error_code error;
  fs::create_symlink(Local(target), Local(link), error);
  if (error) GTEST_SKIP() << "no links here: " << error.message();
  FakeUninstallPlatform platform;
  UserDirsInfo userDirs(platform);
  UninstallReplay(platform, userDirs, CStringW(install.c_str()), false).ProcessUninstallLine((L"F:" + link).c_str());
  EXPECT_FALSE(Exists(link));
  EXPECT_TRUE(Exists(target));
}
} // namespace
