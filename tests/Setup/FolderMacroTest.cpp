// Tests of the folder macros, the install folder of the I line, and item conditions.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/Setup/scriptTestSupport.hpp"

namespace
{
// The key under HKCU where SetShellFolder puts the user's shell folders, which the macros read
// before any fallback.
const wchar_t ShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

class FolderMacroTest : public ScriptFixture
{
protected:
  // Only these environment values are present and no shell folder is set, so every macro starts
  // from its fallback.
  void SetUp() override
  {
    platform.environment = {{L"PROGRAMFILES", L"C:\\Program Files"}, {L"USERPROFILE", L"C:\\Users\\me"},
      {L"ALLUSERSPROFILE", L"C:\\ProgramData"}, {L"TEMP", L"C:\\Temp"}};
  }

  void SetShellFolder(const wchar_t *name, const wchar_t *value)
  {
    platform.registry[FakeSetupPlatform::RegistryPath(HkeyCurrentUser, ShellFolders, name)] = value;
  }
};
} // namespace

// Macro names ignore case. For S the argument's trailing backslash is dropped, while N expands
// %...% variables and keeps it. Sx86 falls back to PROGRAMFILES when PROGRAMFILES(X86) is not set.
// TEMP serves both temp and TMP. The documents macros fall back to "<profile>\My Documents". An
// empty argument gives the folder itself, and an unknown macro hands back its argument unexpanded.
TEST_F(FolderMacroTest, MacrosAndTheirFallbacks)
{
  struct Case
  {
    const wchar_t *macro, *argument, *expected;
  } cases[] = {
    {L"Programs", L"Game", L"C:\\Program Files\\Game"},
    {L"S", L"Game\\", L"C:\\Program Files\\Game"},
    {L"programfiles", L"", L"C:\\Program Files"},
    {L"Sx86", L"Game", L"C:\\Program Files\\Game"},
    {L"temp", L"x", L"C:\\Temp\\x"},
    {L"TMP", L"x", L"C:\\Temp\\x"},
    {L"documents", L"Saves", L"C:\\Users\\me\\My Documents\\Saves"},
    {L"allusersdocuments", L"Saves", L"C:\\ProgramData\\My Documents\\Saves"},
    {L"desktop", L"", L"C:\\Users\\me\\Desktop"},
    {L"N", L"%ProgramFiles%\\Game\\", L"C:\\Program Files\\Game\\"},
    {L"other", L"%ProgramFiles%\\Game", L"%ProgramFiles%\\Game"},
  };
  for (const auto &c : cases) EXPECT_EQ(c.expected, setup.ResolveFolderMacro(c.macro, c.argument)) << c.macro;
}

// Shell folder values take the place of the fallbacks; Desktop's trailing backslash does not
// double before "Game". programs(x86) reads PROGRAMFILES(X86) once it is set, while programs keeps
// reading PROGRAMFILES.
TEST_F(FolderMacroTest, SpecialFoldersOfTheSystem)
{
  SetShellFolder(L"Personal", L"D:\\Mine");
  SetShellFolder(L"Desktop", L"D:\\Desk\\");
  platform.commonDocuments = L"D:\\Shared";
  platform.environment[L"PROGRAMFILES(X86)"] = L"C:\\Program Files (x86)";
  EXPECT_EQ(L"D:\\Mine\\Saves", setup.ResolveFolderMacro(L"documents", L"Saves"));
  EXPECT_EQ(L"D:\\Desk\\Game", setup.ResolveFolderMacro(L"Desktop", L"Game"));
  EXPECT_EQ(L"D:\\Shared\\Saves", setup.ResolveFolderMacro(L"allusersdocuments", L"Saves"));
  EXPECT_EQ(L"C:\\Program Files (x86)\\Game", setup.ResolveFolderMacro(L"programs(x86)", L"Game"));
  EXPECT_EQ(L"C:\\Program Files\\Game", setup.ResolveFolderMacro(L"programs", L"Game"));

  // A value longer than 129 chars does not fit the 260-byte buffer: the fallback.
  SetShellFolder(L"Personal", CStringW(L'x', 130));
  EXPECT_EQ(L"C:\\Users\\me\\My Documents\\Saves", setup.ResolveFolderMacro(L"documents", L"Saves"));
}

TEST_F(FolderMacroTest, InstallFolderLines)
{
  const CStringW key = L"Software\\Old";
  platform.registry[FakeSetupPlatform::RegistryPath(HkeyLocalMachine, key, L"Path")] = L"E:\\Games\\";
  platform.registry[FakeSetupPlatform::RegistryPath(HkeyLocalMachine, key, L"Long")] = CStringW(L'y', 130);
  struct Case
  {
    const wchar_t *line, *expected;
  } cases[] = {
    {L"I:programs:Game", L"C:\\Program Files\\Game"},
    {L"I:n:D:\\Games\\X", L"D:\\Games\\X"},
    {L"I:N:D:\\Games\\X\\", L"D:\\Games\\X\\"},
    {L"I:programs:Game:Software\\Old:Path:Sub", L"E:\\Games\\Sub"},
    {L"I:N:D:\\Games:Software\\Old:Path:Sub\\", L"E:\\Games\\Sub"},
    {L"I:programs:Game:Software\\Old:Path", L"E:\\Games"},
    {L"I:programs:Game:Software\\Old:Missing:Sub", L"C:\\Program Files\\Game"},
    {L"I:programs:Game:Software\\Old::Sub", L"C:\\Program Files\\Game"},
    {L"I:programs:Game:Software\\Old:Long:Sub", L"C:\\Program Files\\Game"},
    {L"I:unknown:Game", L"Game"},
  };
  for (const auto &c : cases)
  {
    // A fresh platform and setup object for each case, holding copies of the fixture's environment
    // and registry, so no parsed state carries over between lines.
    FakeSetupPlatform fake;
    fake.environment = platform.environment;
    fake.registry = platform.registry;
    CSetupObject object(fake);
    object._scriptLines = {L"L:1", c.line};
    // ParseScript reads the split parts, so both lines are split first.
    object.SplitScriptLine(0);
    object.SplitScriptLine(1);
    ASSERT_TRUE(object.ParseScript());
    EXPECT_EQ(c.expected, object._installFolder) << c.line;
  }
}

// An empty condition always holds, and "!" reverses the test for the file. The file is looked for
// in the base folder when one is given, otherwise in the install folder ".". That is why "nowhere"
// fails even though setup.cfg exists in ".". The file is written in the current folder and removed
// at the end.
TEST_F(FolderMacroTest, Conditions)
{
  std::ofstream("setup.cfg") << "x";
  setup._installFolder = L".";
  EXPECT_TRUE(setup.CheckCondition(L"", L"anything"));
  EXPECT_TRUE(setup.CheckCondition(L"setup.cfg", L""));
  EXPECT_FALSE(setup.CheckCondition(L"!setup.cfg", L""));
  EXPECT_FALSE(setup.CheckCondition(L"missing.cfg", L""));
  EXPECT_TRUE(setup.CheckCondition(L"!missing.cfg", L""));
  EXPECT_FALSE(setup.CheckCondition(L"setup.cfg", L"nowhere")) << "the base folder comes first";
  EXPECT_TRUE(setup.CheckCondition(L"setup.cfg", L".\\"));
  std::remove("setup.cfg");
}
