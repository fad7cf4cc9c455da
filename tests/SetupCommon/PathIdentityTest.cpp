// Tests of the path identity: the spellings that Windows opens as one file share a key, others do not.
#include "Setup/Common/pathIdentity.hpp"

#include <gtest/gtest.h>

#include <string>

#include "Setup/Common/textConvert.hpp"

namespace
{
// A spelling of a path, and the exact key WindowsPathKey must return for it.
struct KeyCase
{
  const wchar_t *path;
  const wchar_t *key;
};

// Separators become backslashes and doubled ones collapse. "." and ".." are resolved, but ".."
// never climbs above a drive root, a share or a leading backslash. Trailing dots and spaces leave
// names, and everything is upper-cased. Relative and drive-relative paths keep the ".." they
// cannot resolve. A "\\?\" path is only upper-cased.
const KeyCase KeyCases[] = {
  {L"C:\\Games\\Dunmere\\profile.cfg", L"C:\\GAMES\\DUNMERE\\PROFILE.CFG"},
  {L"c:/games//Dunmere\\\\profile.CFG", L"C:\\GAMES\\DUNMERE\\PROFILE.CFG"},
  {L"C:\\Games\\.\\Dunmere\\.\\profile.cfg", L"C:\\GAMES\\DUNMERE\\PROFILE.CFG"},
  {L"C:\\Games\\Other\\..\\Dunmere\\x\\..\\profile.cfg", L"C:\\GAMES\\DUNMERE\\PROFILE.CFG"},
  {L"C:\\..\\..\\Games\\Dunmere\\profile.cfg", L"C:\\GAMES\\DUNMERE\\PROFILE.CFG"},
  {L"C:\\Games.\\Dunmere\\profile.cfg. . ", L"C:\\GAMES\\DUNMERE\\PROFILE.CFG"},
  {L"C:\\Games\\Dunmere\\profile.cfg\\.", L"C:\\GAMES\\DUNMERE\\PROFILE.CFG"},
  {L"C:\\Games\\Dunmere\\", L"C:\\GAMES\\DUNMERE\\"},
  {L"C:\\Games\\Dunmere\\.\\", L"C:\\GAMES\\DUNMERE\\"},
  {L"C:\\", L"C:\\"},
  {L"C:\\Games\\..", L"C:\\"},
  {L"C:x\\..\\y", L"C:Y"},
  {L"C:..\\x", L"C:..\\X"},
  {L"C:x\\..\\..\\..\\y", L"C:..\\..\\Y"},
  {L"C:.\\x", L"C:X"},
  {L"\\Games\\..\\..\\x", L"\\X"},
  {L"\\\\server\\share\\..\\x", L"\\\\SERVER\\SHARE\\X"},
  {L"//server/share/./x", L"\\\\SERVER\\SHARE\\X"},
  {L"x", L"X"},
  {L".\\x", L"X"},
  {L"x/.", L"X"},
  {L".\\x\\.", L"X"},
  {L"..\\x", L"..\\X"},
  {L"a\\..\\..\\x", L"..\\X"},
  {L"Games..\\x", L"GAMES.\\X"},
  {L"...\\x", L"..\\X"},
  {L"\\\\?\\C:\\Games\\.\\x", L"\\\\?\\C:\\GAMES\\.\\X"},
#ifdef _WIN32
  // Windows folds every script's letters, as its file systems compare names.
  {L"C:\\Spiele\\\u00e4rger\\\u00e9t\u00e9.txt", L"C:\\SPIELE\\\u00c4RGER\\\u00c9T\u00c9.TXT"},
#endif
};
} // namespace

TEST(PathIdentityTest, SpellingsOfOneFileShareItsKey)
{
  // Each key must match exactly; a failure prints the path as UTF-8.
  for (const KeyCase &c : KeyCases)
    EXPECT_EQ(std::wstring(c.key), WindowsPathKey(c.path)) << WideToUtf8(c.path).Data();
}

TEST(PathIdentityTest, PathsCompareAndNestByTheirKeys)
{
  EXPECT_TRUE(SamePath(L"C:\\Games\\.\\Dunmere\\UnInstall.log", L"c:/games/dunmere/uninstall.LOG"));
  EXPECT_FALSE(SamePath(L"C:\\Games\\Dunmere\\UnInstall.log", L"C:\\Games\\UnInstall.log"));
  // "C:..\\x" keeps its unresolved "..", so its key differs from that of "C:x".
  EXPECT_FALSE(SamePath(L"C:..\\x", L"C:x"));

  struct BelowCase
  {
    const wchar_t *path, *folder;
    bool below, belowOrSame;
  };
  // Strictly needs the path inside the folder, and OrSame also accepts the folder itself. Names
  // compare whole, so "GamesX" is not below "Games". A ".." can lead the path back out of the
  // folder, and an empty folder contains nothing.
  const BelowCase cases[] = {
    {L"C:\\Games\\Dunmere\\UnInstall.log", L"C:\\Games", true, true},
    {L"C:\\Games\\Dunmere\\UnInstall.log", L"c:\\games\\", true, true},
    {L"C:\\Games\\x\\..\\Dunmere\\UnInstall.log", L"C:\\Games\\.\\Dunmere", true, true},
    {L"C:\\Games\\Dunmere\\UnInstall.log", L"C:\\", true, true},
    {L"C:\\Games", L"C:\\Games", false, true},
    {L"C:\\Games\\", L"C:\\Games", false, true},
    {L"c:/games/.", L"C:\\Games\\", false, true},
    {L"C:\\", L"C:\\", false, true},
    {L"C:\\GamesX\\a", L"C:\\Games", false, false},
    {L"C:\\Games\\..\\a", L"C:\\Games", false, false},
    {L"C:\\Games\\Dunmere\\..\\..\\Windows\\x.dll", L"C:\\Games\\Dunmere", false, false},
    {L"C:\\Games", L"C:\\Games\\Dunmere", false, false},
    {L"C:\\Games\\a", L"", false, false},
  };
  for (const BelowCase &c : cases)
  {
    std::string what = WideToUtf8(c.path).Data() + std::string(" below ") + WideToUtf8(c.folder).Data();
    EXPECT_EQ(c.below, IsPathBelow(c.path, c.folder, PathBelow::Strictly)) << what;
    EXPECT_EQ(c.belowOrSame, IsPathBelow(c.path, c.folder, PathBelow::OrSame)) << what << " or the same";
  }
}

TEST(PathIdentityTest, APathSetHoldsEachFileOnceUnderItsFirstSpelling)
{
  // A PathSet matches entries by their path keys.
  PathSet files;
  EXPECT_TRUE(files.insert(std::wstring(L"C:\\Games\\a.txt")).second);
  // A second spelling of the same file is refused; count finds the file through yet another
  // spelling.
  EXPECT_FALSE(files.insert(std::wstring(L"c:\\games\\.\\A.TXT")).second);
  EXPECT_EQ(1u, files.count(std::wstring(L"C:/Games/x/../a.txt")));
  EXPECT_EQ(0u, files.count(std::wstring(L"C:\\Games\\b.txt")));
  ASSERT_EQ(1u, files.size());
  // The stored entry keeps the spelling that was inserted first.
  EXPECT_EQ(L"C:\\Games\\a.txt", files.begin()->spelling);
}
