// Tests of the path and command-line texts both setup programs take apart.
#include "Setup/WinApp/pathText.hpp"

#include <gtest/gtest.h>

TEST(PathTextTest, FolderOfPath)
{
  struct
  {
    const wchar_t *path, *folder;
    int separator;
  } cases[] = {
    {L"C:\\Games\\Sample Game\\Game.exe", L"C:\\Games\\Sample Game", 20},
    {L"C:\\Games/sub\\a.lnk", L"C:\\Games/sub", 12},
    {L"C:\\Games\\sub/a.lnk", L"C:\\Games\\sub", 12},
    {L"C:\\folder\\", L"C:\\folder", 9},
    {L"C:\\a.txt", L"C:", 2},
    {L"\\a.txt", L"", 0},
    {L"a.txt", L"", -1},
    {L"", L"", -1},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(CStringW(c.folder), FolderOfPath(c.path)) << c.path;
    EXPECT_EQ(c.separator, LastPathSeparator(c.path)) << c.path;
  }
}

TEST(PathTextTest, CommandLineArgumentsOf)
{
  struct
  {
    const wchar_t *line, *arguments;
  } cases[] = {
    {L"setup.exe", L""},
    {L"setup.exe -debug", L"-debug"},
    {L"\"C:\\My Setup\\setup.exe\"   -updater \"D:\\a b.dll\"", L"-updater \"D:\\a b.dll\""},
    {L"\"C:\\My Setup\\setup.exe\"", L""},
    {L"  setup.exe\t-runas", L"-runas"},
    {L"\"unclosed quote -debug", L""},
    {L"\"C:\\Gry \u0141\u00f3d\u017a\\setup.exe\" -x", L"-x"},
  };
  for (const auto &c : cases) EXPECT_EQ(c.arguments, CommandLineArgumentsOf(c.line)) << c.line;
}

TEST(PathTextTest, QuotedArgumentReadsBackWhole)
{
  // As CommandLineToArgvW reads it: 2n backslashes before a quotation mark are n backslashes
  // and a closing mark, 2n + 1 are n and a literal mark; others stay as they are.
  struct
  {
    const wchar_t *argument, *quoted;
  } cases[] = {
    {L"C:\\setup", L"\"C:\\setup\""},
    {L"C:\\", L"\"C:\\\\\""},
    {L"\\\\server\\share\\", L"\"\\\\server\\share\\\\\""},
    {L"C:\\My Games", L"\"C:\\My Games\""},
    {L"a\"b", L"\"a\\\"b\""},
    {L"a\\\"b", L"\"a\\\\\\\"b\""},
    {L"", L"\"\""},
  };
  for (const auto &c : cases) EXPECT_EQ(c.quoted, QuotedArgument(c.argument)) << c.argument;
}
