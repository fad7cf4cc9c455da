// Tests of WindowsPathKey: the spellings that Windows opens as one file share a key, others do not.
#include "Setup/UnInstall/windowsPathKey.hpp"

#include <gtest/gtest.h>

#include <string>

#include "Setup/Common/textConvert.hpp"

namespace
{
// One path and the key WindowsPathKey must give it.
struct KeyCase
{
  const wchar_t *path;
  const wchar_t *key;
};

// Letters are upper-cased, and "/" or doubled separators become one "\". "." names are dropped,
// and ".." removes the name before it but never the root: a drive, "\" or "\\server\share". A
// leading ".." of a relative path stays, and a "\\?\" path is only upper-cased.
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
};
} // namespace

TEST(WindowsPathKeyTest, SpellingsOfOneFileShareItsKey)
{
  // Each case is checked separately; the message gives the path in UTF-8, so a failing case can be
  // found.
  for (const KeyCase &c : KeyCases)
    EXPECT_EQ(std::wstring(c.key), WindowsPathKey(c.path)) << WideToUtf8(c.path).Data();
}
