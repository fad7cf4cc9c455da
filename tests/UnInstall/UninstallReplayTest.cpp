// Tests of the uninstall program's replay: every line kind, the two passes, upgrade mode, skipped lines.
#include "Setup/UnInstall/uninstallReplay.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Setup/UnInstall/uninstallLogReader.hpp"
#include "tests/UnInstall/uninstallTestSupport.hpp"

using namespace uninstalltest;

namespace
{
const wchar_t GameKey[] = L"Software\\UnInstallTests\\Game";         // K, only an expansions sub-key
const wchar_t SharedKey[] = L"Software\\UnInstallTests\\Shared";     // K, another sub-key keeps it
const wchar_t ClassKey[] = L"UnInstallTests.File";                   // C
const wchar_t PrefsKey[] = L"Software\\UnInstallTests\\Prefs";       // U: value Volume
const wchar_t Extension[] = L".uninstalltests";                      // A
// ProgramId is the default value of Extension and has a shell\open\command key. The A line removes
// it together with the extension.
const wchar_t ProgramId[] = L"UnInstallTests.Prog";

// The constructor lays out the files and registry keys each log line kind acts on. keys lists
// every registry tree the tests write under.
class UninstallReplayTest : public testing::Test
{
protected:
  UninstallReplayTest()
  {
    WriteFile(folder / L"a.exe");
    MakeFolder(folder / L"sub");
    WriteFile(folder / L"sub\\b.dat");
    MakeFolder(folder / L"kept");
    WriteFile(folder / L"kept\\user.sav");
    WriteFile(folder / L"readme.txt");
    WriteFile(folder / L"extra.txt");
    WriteFile(folder / L"always.txt");
    WriteFile(folder / L"mine.txt");

    // GameKey holds only an Expansions sub-key and a MAIN value, so its K line removes it.
    // SharedKey's Other sub-key makes its K line keep it.
    Registry().CreateKey(HkeyLocalMachine, (std::wstring(GameKey) + L"\\Expansions\\One").c_str());
    SetText(HkeyLocalMachine, GameKey, L"MAIN", L"C:\\Games");
    Registry().CreateKey(HkeyLocalMachine, (std::wstring(SharedKey) + L"\\Other").c_str());
    SetText(HkeyClassesRoot, ClassKey, L"", L"file");
    SetText(HkeyCurrentUser, PrefsKey, L"Volume", L"7");
    SetText(HkeyCurrentUser, PrefsKey, L"Name", L"user's");
    // App1 is the extension's only AppsTable entry, so its A line leaves the extension key empty
    // and removable.
    std::wstring table = std::wstring(Extension) + L"\\AppsTable\\App1";
    SetText(HkeyClassesRoot, Extension, L"", ProgramId);
    SetText(HkeyClassesRoot, table.c_str(), L"", L"C:\\Games\\a.exe");
    Registry().WriteNumber(HkeyClassesRoot, table.c_str(), L"fileVersion", 1);
    SetText(HkeyClassesRoot, table.c_str(), L"defaultIcon", L"C:\\Games\\a.exe,0");
    SetText(HkeyClassesRoot, (std::wstring(ProgramId) + L"\\shell\\open\\command").c_str(), L"", L"x");
  }

  /// Every kind once, oldest first, as the setup program would have recorded them.
  std::vector<std::wstring> EveryKind()
  {
    // The G line's library is never written. The fake platform only records the call.
    return {
      L"D:" + folder / L"sub",
      L"D:" + folder / L"kept",
      L"F:" + folder / L"a.exe",
      L"f:" + folder / L"sub\\b.dat",
      L"E:!game.exe:" + folder / L"readme.txt",
      L"E:game.exe:" + folder / L"extra.txt",
      L"E::" + folder / L"always.txt",
      L"G:{01234567-89AB-CDEF-0123-456789ABCDEF}:" + folder / L"GameuxInstallHelper.dll",
      L"W:" + folder / L"a.exe",
      std::wstring(L"K:") + GameKey,
      std::wstring(L"K:") + SharedKey,
      std::wstring(L"C:") + ClassKey,
      std::wstring(L"U:") + PrefsKey + L":Volume",
      std::wstring(L"A:") + Extension + L":App1",
      L"P:A:Game Data",
    };
  }

  /// Reads the log of `entries` and replays it.
  void Replay(const std::vector<std::wstring> &entries, bool upgradeMode = false)
  {
    // Each call writes the log, reads it back, orders the entries with the log's own path and
    // name, and replays them. This is the same path the program takes.
    WriteLog(log, L"Game", entries);
    UninstallLogFile file;
    ASSERT_TRUE(ReadUninstallLogFile(platform, log.c_str(), file));
    // The install folder is where E conditions look for game.exe.
    UninstallReplay replay(platform, userDirs, folder.Path().c_str(), upgradeMode);
    replay.ReplayUninstallLog(OrderForRemoval(file.entries, CStringW(log.c_str()), file.appName));
    // Cleared so each Replay reports only its own leftovers.
    leftovers.clear();
    for (const CStringW &left : replay.Leftovers()) leftovers.push_back(left.Str());
  }

  std::vector<std::wstring> leftovers; ///< what the last Replay could not remove

  ScratchFolder folder{L"replay"};
  std::wstring log = folder / L"UnInstall.log";
  ScratchKeys keys{{{HkeyLocalMachine, L"Software\\UnInstallTests"},
    {HkeyCurrentUser, L"Software\\UnInstallTests"}, {HkeyClassesRoot, ClassKey},
    {HkeyClassesRoot, Extension}, {HkeyClassesRoot, ProgramId}}};
  // platform must stay declared before userDirs: members are built in declaration order, and
  // userDirs is given platform when it is built.
  FakeUninstallPlatform platform;
  UserDirsInfo userDirs{platform};
};
} // namespace

TEST_F(UninstallReplayTest, EveryKindRemovesWhatItNames)
{
  Replay(EveryKind());

  EXPECT_FALSE(Exists(folder / L"a.exe"));
  EXPECT_FALSE(Exists(folder / L"sub")) << "its file went first: newer lines come first";
  EXPECT_TRUE(Exists(folder / L"kept\\user.sav")) << "a folder with the user's file stays";
  EXPECT_FALSE(Exists(folder / L"readme.txt")) << "game.exe is missing: the !game.exe condition holds";
  EXPECT_TRUE(Exists(folder / L"extra.txt")) << "game.exe is missing: the game.exe condition fails";
  EXPECT_FALSE(Exists(folder / L"always.txt")) << "an empty condition holds";
  EXPECT_TRUE(Exists(folder / L"mine.txt")) << "not in the log";

  // There is one G line, so there is one call, and it carries the GUID from the line.
  ASSERT_EQ(1u, platform.removal.gameExplorerCalls.size());
  EXPECT_EQ(folder / L"GameuxInstallHelper.dll", platform.removal.gameExplorerCalls[0].library);
  EXPECT_TRUE(platform.removal.gameExplorerCalls[0].hasGuid);
  EXPECT_EQ(std::vector<std::wstring>{folder / L"a.exe"}, platform.firewallRemoved);

  EXPECT_FALSE(KeyExists(HkeyLocalMachine, GameKey)) << "only an expansions sub-key";
  EXPECT_TRUE(KeyExists(HkeyLocalMachine, SharedKey)) << "another sub-key keeps the key";
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, ClassKey));
  EXPECT_FALSE(HasValue(HkeyCurrentUser, PrefsKey, L"Volume"));
  EXPECT_TRUE(HasValue(HkeyCurrentUser, PrefsKey, L"Name")) << "the key and its other values stay";
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, Extension)) << "its last AppsTable entry went";
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, ProgramId));

  // The P:A line sets the local folder name in userDirs.
  EXPECT_EQ(RString("Game Data"), userDirs._localDirName);
}

TEST_F(UninstallReplayTest, WhatCouldNotBeRemovedIsListedButNotWhatIsKeptOnPurpose)
{
  platform.removal.refusedFiles = {folder / L"always.txt"};
  platform.removal.refusedKeys = {GameKey};
  Replay(EveryKind());
  // Newest first, the K:GameKey line replays before the older E::always.txt line, so the key is
  // listed first.
  EXPECT_EQ((std::vector<std::wstring>{GameKey, folder / L"always.txt"}), leftovers)
    << "a folder with the user's file, a key with another sub-key, a file whose condition fails are kept on purpose";
}

// The fake refuses only the .gs~o files. game.exe and its .gs~n go, and each refused companion is
// listed by its own path. extra's comes first because its E line is newer.
TEST_F(UninstallReplayTest, ACompanionOfAFileThatStaysIsListedByItsOwnPath)
{
  // A copy killed or refused part-way leaves them beside the file; a program may hold one.
  const std::wstring game = folder / L"game.exe", extra = folder / L"extra.txt";
  for (const std::wstring &file : {game, game + L".gs~o", game + L".gs~n", extra, extra + L".gs~o"}) WriteFile(file);
  platform.removal.refusedFiles = {game + L".gs~o", extra + L".gs~o"};
  Replay({L"F:" + game, L"E::" + extra});
  EXPECT_FALSE(Exists(game));
  EXPECT_FALSE(Exists(game + L".gs~n"));
  EXPECT_EQ((std::vector<std::wstring>{extra + L".gs~o", game + L".gs~o"}), leftovers);
}

TEST_F(UninstallReplayTest, WhatTheRegistryTheGameExplorerOrTheFirewallKeepsIsListed)
{
  // Tag gives the S line a value to delete.
  SetText(HkeyClassesRoot, ClassKey, L"Tag", L"game");
  const std::wstring entry = std::wstring(Extension) + L"\\AppsTable\\App1";
  struct
  {
    const char *name;
    std::wstring line;
    std::function<void(bool)> refuse;
  } cases[] = {
    {"an HKLM value", std::wstring(L"V:") + GameKey + L":MAIN",
      [&](bool on) { platform.removal.refusedValueKeys = on ? std::set<std::wstring>{GameKey} : std::set<std::wstring>{}; }},
    {"a file type", std::wstring(L"A:") + Extension + L":App1",
      [&](bool on) { platform.removal.refusedKeys = on ? std::set<std::wstring>{entry} : std::set<std::wstring>{}; }},
    {"an HKCR value made", std::wstring(L"S:") + ClassKey + L":Tag",
      [&](bool on) { platform.removal.refusedValueKeys = on ? std::set<std::wstring>{ClassKey} : std::set<std::wstring>{}; }},
    {"an HKCR value given back", std::wstring(L"R:") + ClassKey + L"::earlier",
      [&](bool on) { platform.removal.refusedCreates = on ? std::set<std::wstring>{ClassKey} : std::set<std::wstring>{}; }},
    {"a Game Explorer entry", L"G:{01234567-89AB-CDEF-0123-456789ABCDEF}:" + folder / L"GameuxInstallHelper.dll",
      [&](bool on) { platform.removal.refusedGameExplorer = on; }},
    {"a firewall exception", L"W:" + folder / L"a.exe", [&](bool on) { platform.firewallRefuses = on; }},
  };
  // For each line, the refused run lists the line's text after its two-char kind prefix. The R
  // case, for example, lists ClassKey followed by "::earlier". The second run on the same registry
  // then finishes the work or finds it done.
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    c.refuse(true);
    Replay({c.line});
    EXPECT_EQ(std::vector<std::wstring>{c.line.substr(2)}, leftovers);
    c.refuse(false);
    Replay({c.line});
    EXPECT_TRUE(leftovers.empty()) << "done, or found gone";
  }
  // These checks hold only because each second run completed its line.
  EXPECT_FALSE(HasValue(HkeyLocalMachine, GameKey, L"MAIN"));
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, Extension));
  std::wstring previous;
  Registry().ReadText(HkeyClassesRoot, ClassKey, L"", 2048, previous);
  EXPECT_EQ(L"earlier", previous) << "the R line wrote back its previous text";
}

TEST_F(UninstallReplayTest, AFullRemovalListsNothingAndAnEmptyFolderThatStaysIsListed)
{
  Replay(EveryKind());
  EXPECT_TRUE(leftovers.empty());

  MakeFolder(folder / L"stuck");
  MakeFolder(folder / L"closed");
  platform.removal.refusedFolders = {folder / L"stuck"};
  platform.removal.unlistableFolders = {folder / L"closed"};
  // The refused folder is listed. The folder that cannot be listed stays without being listed, and
  // the file that never existed counts as gone.
  Replay({L"D:" + folder / L"stuck", L"D:" + folder / L"closed", L"F:" + folder / L"never-there.txt"});
  EXPECT_EQ(std::vector<std::wstring>{folder / L"stuck"}, leftovers)
    << "a folder that cannot be looked into may hold the user's files: it stays on purpose";
}

TEST_F(UninstallReplayTest, UpgradeModeLeavesTheRegistryAlone)
{
  // In upgrade mode the K, V, C and U lines are skipped, while the other kinds act as before.
  Replay(EveryKind(), true);

  EXPECT_TRUE(KeyExists(HkeyLocalMachine, GameKey));
  EXPECT_TRUE(HasValue(HkeyLocalMachine, GameKey, L"MAIN"));
  EXPECT_TRUE(KeyExists(HkeyClassesRoot, ClassKey));
  EXPECT_TRUE(HasValue(HkeyCurrentUser, PrefsKey, L"Volume"));
  // File types, files, folders, Game Explorer and firewall entries still go.
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, Extension));
  EXPECT_FALSE(Exists(folder / L"a.exe"));
  EXPECT_FALSE(Exists(folder / L"sub"));
  EXPECT_FALSE(Exists(folder / L"readme.txt"));
  EXPECT_EQ(1u, platform.removal.gameExplorerCalls.size());
  EXPECT_EQ(1u, platform.firewallRemoved.size());
}

TEST_F(UninstallReplayTest, ValueLinesDeleteUnderTheCurrentUserWhateverTheirKind)
{
  SetText(HkeyLocalMachine, PrefsKey, L"Volume", L"machine");
  // A K line carrying a value name deletes only the current user's value. The HKLM value written
  // just above stays. U lines naming a missing value or key change nothing and create no key.
  Replay({std::wstring(L"K:") + PrefsKey + L":Volume", std::wstring(L"U:") + PrefsKey + L":Missing",
    L"U:Software\\UnInstallTests\\NoSuchKey:Volume"});
  EXPECT_FALSE(HasValue(HkeyCurrentUser, PrefsKey, L"Volume"));
  EXPECT_TRUE(HasValue(HkeyLocalMachine, PrefsKey, L"Volume"));
  EXPECT_TRUE(KeyExists(HkeyCurrentUser, PrefsKey));
  EXPECT_FALSE(KeyExists(HkeyCurrentUser, L"Software\\UnInstallTests\\NoSuchKey")) << "never created";
}

TEST_F(UninstallReplayTest, MachineValueLinesDeleteOnlyTheirValueAndNotInUpgradeMode)
{
  const wchar_t RunKey[] = L"Software\\UnInstallTests\\Run";
  SetText(HkeyLocalMachine, RunKey, L"Theirs", L"their.exe");
  SetText(HkeyLocalMachine, RunKey, L"Ours", L"game.exe");
  SetText(HkeyCurrentUser, RunKey, L"Ours", L"user");
  std::vector<std::wstring> lines = {std::wstring(L"V:") + RunKey + L":Ours"};

  // The same V line is replayed first in upgrade mode, then normally.
  Replay(lines, true);
  EXPECT_TRUE(HasValue(HkeyLocalMachine, RunKey, L"Ours")) << "upgrade mode keeps the registry";

  Replay(lines);
  EXPECT_FALSE(HasValue(HkeyLocalMachine, RunKey, L"Ours"));
  EXPECT_TRUE(HasValue(HkeyLocalMachine, RunKey, L"Theirs")) << "the key and its other values stay";
  EXPECT_TRUE(HasValue(HkeyCurrentUser, RunKey, L"Ours")) << "the machine's value only";
}

TEST_F(UninstallReplayTest, FileTypeValuesAreGivenBackInUpgradeModeToo)
{
  // The game took over another program's type: the R line gives its previous text back, the S
  // line deletes a value the game added to its key. An upgrade does the same, so the new
  // version finds (and records) the other program's type as it was.
  std::wstring command = std::wstring(ProgramId) + L"\\shell\\open\\command";
  for (bool upgradeMode : {true, false})
  {
    SCOPED_TRACE(upgradeMode);
    SetText(HkeyClassesRoot, command.c_str(), L"", L"\"C:\\Games\\a.exe\" \"%1\"");
    SetText(HkeyClassesRoot, Extension, L"", ProgramId);
    SetText(HkeyClassesRoot, Extension, L"Content Type", L"text/x");
    // The S line with an empty value name deletes the extension's default value. The R line's text
    // after "::" is written back whole.
    Replay({L"S:" + std::wstring(Extension) + L":", L"R:" + command + L"::other.exe \"%1\" -x:y"}, upgradeMode);
    std::wstring text;
    ASSERT_EQ(Registry().ReadText(HkeyClassesRoot, command.c_str(), L"", 2048, text), RemovalOk);
    EXPECT_EQ(text, L"other.exe \"%1\" -x:y") << "the previous text may hold colons";
    EXPECT_FALSE(HasValue(HkeyClassesRoot, Extension, L""));
    EXPECT_TRUE(HasValue(HkeyClassesRoot, Extension, L"Content Type"));
  }
  // A key its program has taken away since is not made again.
  Registry().DeleteKey(HkeyClassesRoot, command.c_str());
  // "R:nocolon", "S:" and "S::x" have nothing they can act on and change nothing.
  Replay({L"R:" + command + L"::other.exe", L"R:nocolon", L"S:", L"S::x"});
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, command));
}

TEST_F(UninstallReplayTest, ProfileLinesComeBeforeEverythingElse)
{
  WriteFile(folder / L"profile.cfg", "SaveDir = \"Saves\";\n");
  // The configuration's own F line is newer than the P lines: one newest-first pass would
  // delete the file before the P lines could name it.
  Replay({L"P:E:SaveDir", L"P:P:profile.cfg", L"P:M:" + folder.Path(), L"F:" + folder / L"profile.cfg"});
  EXPECT_FALSE(Exists(folder / L"profile.cfg"));
  ASSERT_EQ(1, userDirs.DirNames().Size());
  EXPECT_EQ(RString("Saves"), userDirs.DirNames()[0]);
}

TEST_F(UninstallReplayTest, OwnLogGoesFirstAndTheRestAfterIt)
{
  // The log's F line is the oldest here, yet it runs first. The file and then its folder follow.
  Replay({L"D:" + folder / L"sub", L"F:" + folder / L"sub\\b.dat", L"F:" + log});
  EXPECT_FALSE(Exists(log));
  EXPECT_FALSE(Exists(folder / L"sub"));
}

TEST_F(UninstallReplayTest, MalformedLinesAreIgnored)
{
  std::wstring victim = folder / L"a.exe";
  // The malformed forms are a missing colon, a wrong second char, a two-letter kind, an unknown
  // kind, a leading space or colon, an E line without its condition field, a bare letter, and an
  // empty line. None of them may touch a.exe.
  Replay({L"F", L"F:", L"Fx" + victim, L"FF:" + victim, L"X:" + victim, L" F:" + victim, L":F:" + victim,
    L"E:" + victim, L"E", L""});
  EXPECT_TRUE(Exists(victim));
}

TEST_F(UninstallReplayTest, LongLinesAreNeverCut)
{
  // A line one char longer than 255 whose first 255 chars name an existing file: cut short, it
  // would delete that file.
  std::wstring prefix = folder / L"";
  ASSERT_LT(prefix.size(), 200u);
  // victim is 253 chars, so "F:" + victim is 255 and the added "x" makes 256.
  std::wstring victim = prefix + std::wstring(255 - 2 - prefix.size(), L'v');
  WriteFile(victim);
  Replay({L"F:" + victim + L"x", L"D:" + victim + L"\\" + std::wstring(300, L'd')});
  EXPECT_TRUE(Exists(victim));
}

TEST_F(UninstallReplayTest, LinesOfEveryLengthAreReplayed)
{
  std::wstring fits(253, L'w');
  Replay({L"W:" + fits, L"W:" + fits + L"x", L"W:" + std::wstring(2000, L'y')});
  EXPECT_EQ((std::vector<std::wstring>{std::wstring(2000, L'y'), fits + L"x", fits}), platform.firewallRemoved);
}

TEST_F(UninstallReplayTest, AFileAtTheDeepestPathTheSetupProgramWritesIsRemovedWithItsFolders)
{
  // The setup program installs to paths of up to 259 chars: its F line is 261 chars long. The
  // test folder's own length depends on where the tree was checked out: the folder below it and
  // the file's name share what is left.
  ASSERT_LT(folder.Path().size(), 200u) << "the build folder is too deep for this test";
  size_t left = 259 - folder.Path().size() - 2;
  std::wstring deep = folder / std::wstring(left / 2, L'd');
  // file is 259 chars by construction whatever deep's length. left / 2 only splits the room
  // between the folder's name and the file's. For example, a 100-char Path gives left 157 and a
  // 78-char folder name.
  std::wstring file = deep + L"\\" + std::wstring(259 - deep.size() - 1, L'f');
  ASSERT_EQ(file.size(), 259u);
  MakeFolder(deep);
  WriteFile(file);
  Replay({L"D:" + deep, L"F:" + file});
  EXPECT_FALSE(Exists(file));
  EXPECT_FALSE(Exists(deep));
}

TEST_F(UninstallReplayTest, FileConditions)
{
  struct ConditionCase
  {
    const wchar_t *condition;
    bool gamePresent;
    bool holds;
  };
  // An empty condition always holds. "!game.exe" holds when game.exe is absent, and "game.exe"
  // holds when it is present.
  const ConditionCase cases[] = {
    {L"", false, true}, {L"", true, true}, {L"!game.exe", false, true}, {L"!game.exe", true, false},
    {L"game.exe", false, false}, {L"game.exe", true, true},
  };
  for (const ConditionCase &c : cases)
  {
    // The file's state carries over from the previous case, so each case writes or removes it.
    if (c.gamePresent) WriteFile(folder / L"game.exe");
    else platform.removal.RemoveFile((folder / L"game.exe").c_str());
    EXPECT_EQ(c.holds, CheckFileCondition(platform, c.condition, folder.Path().c_str()))
      << "condition '" << RString(c.condition, CodePageUtf8).Data() << "', game.exe " << c.gamePresent;
  }
  // A null condition holds like an empty one.
  EXPECT_TRUE(CheckFileCondition(platform, nullptr, folder.Path().c_str()));
}
