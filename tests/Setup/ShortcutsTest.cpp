// Shortcuts: the S items as shell links in the program group, on the desktop and in Send To,
// with their folders and links recorded in the items' logs.
#include <gtest/gtest.h>

#include <algorithm>

#include "Setup/Setup/Script/scriptCommands.hpp"
#include "Setup/Setup/Formats/scriptText.hpp"
#include "tests/Setup/installRecordSupport.hpp"

namespace
{
// Fixture that makes the five shell folders as plain folders in the test's directory and maps each
// shell folder id to one of them. It declares one log before any line is read, so every item
// records into `setup._logs[0]`, and sets a program group two levels deep.
class ShortcutsTest : public InstallRecordFixture
{
protected:
  ShortcutsTest() : InstallRecordFixture("shortcuts")
  {
    MakeFolder(L"programs");
    MakeFolder(L"commonPrograms");
    MakeFolder(L"desktop");
    MakeFolder(L"commonDesktop");
    MakeFolder(L"sendTo");
    // Only the ids in this map have a folder. Erasing an entry is how a test makes a shell folder
    // missing.
    shell.shellFolders[SetupFolderPrograms] = Path(L"programs");
    shell.shellFolders[SetupFolderCommonPrograms] = Path(L"commonPrograms");
    shell.shellFolders[SetupFolderDesktop] = Path(L"desktop");
    shell.shellFolders[SetupFolderCommonDesktop] = Path(L"commonDesktop");
    shell.shellFolders[SetupFolderSendTo] = Path(L"sendTo");
    // This must come before any `Line` call, since an item records only into the logs that are
    // open when its line is read.
    DeclareLog(L"UnInstall.log", L"Game");
    // A backslash splits the group into two nested folders under the programs folder, and each
    // level gets its own `D:` record.
    setup._programGroup = L"Kestrava\\Dunmere";
  }

  /// Reads an S line's fields as the interpreter does, with the logs open now.
  void Line(std::initializer_list<const wchar_t *> fields)
  {
    CStringWArray line;
    for (const wchar_t *field : fields) line.push_back(field);
    ParseShortcutLine(setup, ScriptLine(line));
  }
  // Copies the first log's entries as `std::wstring`, so a whole vector can be compared with one
  // `EXPECT_EQ`.
  std::vector<std::wstring> Entries() const
  {
    std::vector<std::wstring> entries;
    for (const CStringW &entry : setup._logs[0]->_entries) entries.push_back(entry.Str());
    return entries;
  }

  // The fake appends one entry to `shortcuts` per link it is asked to save, in call order, even
  // when the path is in `failingLinks`.
  FakeSystemIntegration &shell = platform.integration;
};
} // namespace

TEST_F(ShortcutsTest, StartMenuLinksGoIntoTheProgramGroupWithEveryField)
{
  WriteFile(L"install\\game.exe");
  Line({L"SACIL", L"game.exe", L"Dunmere: Editor", L"-editor", L"bin\\editor.exe", L"icons\\ed.ico", L"3"});
  Line({L"S", L"Play", L"game.exe"});
  Line({L"SL", L"Negative", L"game.exe", L"-4"});

  // Shortcuts come out in the order their lines were read. Target, icon and working folder resolve
  // against `install`, and the working folder is the target's own folder.
  setup.CreateStartMenuShortcuts();

  ASSERT_EQ(shell.shortcuts.size(), 3u);
  const SetupShortcut &editor = shell.shortcuts[0];
  // "Dunmere: Editor" has its colon replaced by a blank, which sits beside the blank already
  // there, giving two blanks. The description keeps the colon.
  EXPECT_EQ(editor.link, Path(L"programs\\Kestrava\\Dunmere\\Dunmere  Editor.lnk")) << "one blank per colon";
  EXPECT_EQ(editor.description, L"Dunmere: Editor");
  EXPECT_EQ(editor.target, Path(L"install\\bin\\editor.exe"));
  EXPECT_EQ(editor.arguments, L"-editor");
  EXPECT_EQ(editor.folder, Path(L"install\\bin"));
  EXPECT_EQ(editor.icon, Path(L"install\\icons\\ed.ico"));
  EXPECT_EQ(editor.iconIndex, 3);
  EXPECT_EQ(shell.shortcuts[1].icon, L"") << "no icon: the program's own";
  EXPECT_EQ(shell.shortcuts[1].arguments, L"");
  EXPECT_EQ(shell.shortcuts[2].iconIndex, 0) << "a negative index counts as 0";
  EXPECT_TRUE(Exists(L"programs\\Kestrava\\Dunmere\\Play.lnk"));

  // The shell's own folder was there: only the program group's levels are recorded.
  std::vector<std::wstring> expected = {L"D:" + Path(L"programs\\Kestrava").Str(),
    L"D:" + Path(L"programs\\Kestrava\\Dunmere").Str(),
    L"F:" + Path(L"programs\\Kestrava\\Dunmere\\Dunmere  Editor.lnk").Str(),
    L"F:" + Path(L"programs\\Kestrava\\Dunmere\\Play.lnk").Str(),
    L"F:" + Path(L"programs\\Kestrava\\Dunmere\\Negative.lnk").Str()};
  // Folder records (`D:`) come first, outermost level first, and then one `F:` record per link in
  // creation order.
  EXPECT_EQ(Entries(), expected);
}

TEST_F(ShortcutsTest, AllUsersTakeTheCommonFolders)
{
  Line({L"S", L"Play", L"game.exe"});
  Line({L"SD", L"Play", L"game.exe"});
  // Set after the lines were read, yet it still decides the folders, so the common folders are
  // chosen when the shortcuts are created.
  setup._allUsers = 1;
  setup.CreateStartMenuShortcuts();
  setup.CreateDesktopShortcuts();
  ASSERT_EQ(shell.shortcuts.size(), 2u);
  EXPECT_EQ(shell.shortcuts[0].link, Path(L"commonPrograms\\Kestrava\\Dunmere\\Play.lnk"));
  EXPECT_EQ(shell.shortcuts[1].link, Path(L"commonDesktop\\Play.lnk"));
}

TEST_F(ShortcutsTest, ConditionsHoldForTheStartMenuAndDesktopButNotForSendTo)
{
  Line({L"SC", L"editor.exe", L"Editor", L"editor.exe"});
  Line({L"SC", L"!game.exe", L"NoGame", L"game.exe"});
  Line({L"SDC", L"editor.exe", L"Desk Editor", L"editor.exe"});
  Line({L"STC", L"editor.exe", L"Send Editor", L"editor.exe"});
  // The marker file is written after the lines are read. Conditions are tested at creation:
  // editor.exe is absent, and `!game.exe` fails because game.exe now exists.
  WriteFile(L"install\\game.exe");

  setup.CreateStartMenuShortcuts();
  setup.CreateDesktopShortcuts();
  setup.CreateSendToShortcuts();

  // The Send To item is made even though its condition fails.
  ASSERT_EQ(shell.shortcuts.size(), 1u) << "only the Send To item goes without editor.exe";
  EXPECT_EQ(shell.shortcuts[0].link, Path(L"sendTo\\Send Editor.lnk"));
}

TEST_F(ShortcutsTest, AMissingShellFolderSkipsItsCreatorAndAFolderThatCannotBeMadeStopsIt)
{
  Line({L"SD", L"Play", L"game.exe"});
  shell.shellFolders.erase(SetupFolderDesktop);
  setup.CreateDesktopShortcuts();
  EXPECT_TRUE(shell.shortcuts.empty());
  EXPECT_TRUE(setup._logs[0]->_entries.empty());
  // A missing shell folder makes no link and no log entry, but adds one warning.
  EXPECT_EQ(1u, setup._warnings.size()) << "the installation tells that its shortcut is missing";

  // A program group whose path is too long for the system.
  setup._programGroup = CStringW(std::wstring(300, L'x').c_str());
  Line({L"S", L"Play", L"game.exe"});
  Line({L"S", L"Other", L"other.exe"});
  setup.CreateStartMenuShortcuts();
  EXPECT_TRUE(shell.shortcuts.empty());
  // The count includes the earlier warning. The group folder cannot be made, so the creator stops
  // after one warning and both items are skipped.
  EXPECT_EQ(2u, setup._warnings.size());
}

TEST_F(ShortcutsTest, ALinkThatCannotBeSavedIsNotRecordedAndTheNextOneIsStillMade)
{
  Line({L"S", L"Play", L"game.exe"});
  Line({L"S", L"Editor", L"editor.exe"});
  shell.failingLinks.insert(Path(L"programs\\Kestrava\\Dunmere\\Play.lnk").Str());
  setup.CreateStartMenuShortcuts();
  // The failed save still reaches the fake, so both attempts are counted, while the second link is
  // made as well.
  ASSERT_EQ(2u, shell.shortcuts.size());
  std::vector<std::wstring> entries = Entries();
  for (const std::wstring &entry : entries)
    EXPECT_EQ(std::wstring::npos, entry.find(L"Play.lnk")) << "the log lists only links that were made";
  EXPECT_NE(entries.end(), std::find(entries.begin(), entries.end(),
    L"F:" + Path(L"programs\\Kestrava\\Dunmere\\Editor.lnk").Str()));
  ASSERT_EQ(1u, setup._warnings.size());
  // The single warning names the link that could not be saved.
  EXPECT_NE(-1, setup._warnings[0].Find(L"Play.lnk"));
}

TEST_F(ShortcutsTest, AnItemGoesIntoEveryLogThatWasOpenWhenItsLineWasRead)
{
  // Declared before the line, so the item records into both logs and its link is the last entry of
  // each.
  DeclareLog(L"Tools.log", L"Tools");
  Line({L"S", L"Tool", L"tool.exe"});
  setup.CreateStartMenuShortcuts();
  CStringW link = L"F:" + Path(L"programs\\Kestrava\\Dunmere\\Tool.lnk");
  for (int i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(i);
    const CStringWArray &entries = setup._logs[i]->_entries;
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), link);
  }
}
