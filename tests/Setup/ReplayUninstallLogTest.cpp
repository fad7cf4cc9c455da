// The rollback: an installation recorded in the logs is undone newest entry first, with the
// build's removal actions (the system's files and registry under Windows).
#include <gtest/gtest.h>

#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/removalActions.hpp"
#include "tests/Setup/installRecordSupport.hpp"

namespace
{
const wchar_t AppKey[] = L"Software\\GsRollbackTest";
const wchar_t Extension[] = L".gsrollbacktest";
const wchar_t ProgramId[] = L"GsRollbackTest.Save";

class ReplayUninstallLogTest : public InstallRecordFixture
{
protected:
  ReplayUninstallLogTest() : InstallRecordFixture("rollback") { CleanRegistry(); }
  ~ReplayUninstallLogTest() override { CleanRegistry(); }

  static void CleanRegistry()
  {
    DeleteRegistryTree(registry, HkeyLocalMachine, AppKey, true);
    DeleteRegistryTree(registry, HkeyCurrentUser, AppKey, true);
    DeleteRegistryTree(registry, HkeyClassesRoot, Extension, true);
    DeleteRegistryTree(registry, HkeyClassesRoot, ProgramId, true);
  }
  static bool KeyExists(RegistryRoot root, const std::wstring &key)
  {
    return registry.OpenKey(root, key.c_str(), RemovalKeyRead) == RemovalOk;
  }

  /// What the installation steps do for one file: create its folders (every level gets its D
  /// line, existing ones too) and copy it.
  void InstallFile(const CStringW &log, std::initializer_list<const wchar_t *> folders, const wchar_t *file)
  {
    for (const wchar_t *folder : folders)
    {
      MakeFolder(folder);
      setup.AddLogEntry(log, 'D', Path(folder));
    }
    WriteFile(file);
    setup.AddLogEntry(log, 'F', Path(file));
  }

  /// A run-after program of the script, copied into the install folder by this run (no log
  /// lists it).
  void RunAppCopy(const wchar_t *file)
  {
    auto runApp = std::make_unique<CSetupFileItem>();
    runApp->_destination = file;
    setup._runApps.Add(std::move(runApp));
    WriteFile((std::wstring(L"install\\") + file).c_str());
    setup._transaction.RecordPlaced(Path((std::wstring(L"install\\") + file).c_str()));
  }

  static IRemovalPlatform &registry;
};

IRemovalPlatform &ReplayUninstallLogTest::registry = DefaultRemovalPlatform();
} // namespace

TEST_F(ReplayUninstallLogTest, ACancelledCopyLeavesWhatWasThereBefore)
{
  // The user's own file lies in a folder that the installation also uses.
  MakeFolder(L"shared");
  WriteFile(L"shared\\mine.txt");
  DeclareLog(L"UnInstall.log", L"Game");
  InstallFile(L"UnInstall.log", {L"install", L"install\\data"}, L"install\\data\\a.pak");
  InstallFile(L"UnInstall.log", {L"install"}, L"install\\game.exe");
  InstallFile(L"UnInstall.log", {L"shared"}, L"shared\\new.txt");

  setup.ReplayUninstallLog();

  EXPECT_FALSE(Exists(L"install"));
  EXPECT_FALSE(Exists(L"shared\\new.txt"));
  EXPECT_TRUE(Exists(L"shared\\mine.txt"));
  // The logs stay in memory.
  EXPECT_EQ(setup._logs[0]->_entries.size(), 6u);
}

TEST_F(ReplayUninstallLogTest, EveryKindOfTheSetupProgramIsUndoneAndTheUninstallersOwnStay)
{
  CSetupLogFileItem &log = DeclareLog(L"UnInstall.log", L"Game");
  setup._systemLogs.push_back(L"UnInstall.log");
  InstallFile(L"UnInstall.log", {L"install"}, L"install\\game.exe");
  WriteFile(L"install\\readme.txt");
  setup.AddLogEntry(L"UnInstall.log", 'E', L"!game.exe:" + Path(L"install\\readme.txt"));
  // Registration: application key with an expansions key, file types, a user value.
  registry.WriteText(HkeyLocalMachine, AppKey, L"MAIN", Path(L"install"));
  registry.CreateKey(HkeyLocalMachine, (std::wstring(AppKey) + L"\\Expansions\\Gold").c_str());
  setup.AddLogEntry(L"UnInstall.log", 'K', AppKey);
  registry.WriteText(HkeyClassesRoot, ProgramId, L"", L"Saved game");
  setup.AddLogEntry(L"UnInstall.log", 'C', ProgramId);
  std::wstring entry = std::wstring(Extension) + L"\\AppsTable\\Game";
  registry.WriteText(HkeyClassesRoot, entry.c_str(), L"", L"C:\\game.exe");
  registry.WriteNumber(HkeyClassesRoot, entry.c_str(), L"fileVersion", 1);
  registry.WriteText(HkeyClassesRoot, Extension, L"", ProgramId);
  setup.AddLogEntry(L"UnInstall.log", 'A', CStringW(Extension) + L":Game");
  registry.WriteText(HkeyCurrentUser, AppKey, L"Volume", L"7");
  setup.AddLogEntry(L"UnInstall.log", 'U', CStringW(AppKey) + L":Volume");
  setup.AddLogEntry(L"UnInstall.log", 'W', Path(L"install\\game.exe"));
  setup.AddLogEntry(L"UnInstall.log", 'P', L"A:Dunmere 2");
  ASSERT_EQ(log._entries.size(), 9u);

  setup.ReplayUninstallLog();

  EXPECT_FALSE(Exists(L"install\\game.exe"));
  EXPECT_FALSE(KeyExists(HkeyLocalMachine, AppKey));
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, ProgramId));
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, Extension));
  std::wstring volume;
  EXPECT_EQ(registry.ReadText(HkeyCurrentUser, AppKey, L"Volume", 64, volume), RemovalNotFound);
  EXPECT_TRUE(KeyExists(HkeyCurrentUser, AppKey)) << "a user value goes alone";
  EXPECT_EQ(platform.integration.firewallRemoved, std::vector<CStringW>{Path(L"install\\game.exe")});
  EXPECT_FALSE(Exists(L"install\\readme.txt")) << "a file copied under a condition goes too";
}

TEST_F(ReplayUninstallLogTest, AFileCopiedUnderAConditionGoesWithItsFoldersWhateverTheConditionSaysNow)
{
  // The E line is recorded only for a file that was copied; by the time of the rollback its
  // condition may no longer hold (here game.exe was installed after it).
  DeclareLog(L"UnInstall.log", L"Game");
  MakeFolder(L"install\\docs");
  setup.AddLogEntry(L"UnInstall.log", 'D', Path(L"install"));
  setup.AddLogEntry(L"UnInstall.log", 'D', Path(L"install\\docs"));
  WriteFile(L"install\\docs\\readme.txt");
  setup.AddLogEntry(L"UnInstall.log", 'E', L"!game.exe:" + Path(L"install\\docs\\readme.txt"));
  WriteFile(L"install\\game.exe");
  setup.AddLogEntry(L"UnInstall.log", 'F', Path(L"install\\game.exe"));

  setup.ReplayUninstallLog();

  EXPECT_FALSE(Exists(L"install"));
}

TEST_F(ReplayUninstallLogTest, AKeyWithOtherSubKeysStays)
{
  DeclareLog(L"UnInstall.log", L"Game");
  registry.CreateKey(HkeyLocalMachine, (std::wstring(AppKey) + L"\\Another Game").c_str());
  setup.AddLogEntry(L"UnInstall.log", 'K', AppKey);
  setup.ReplayUninstallLog();
  EXPECT_TRUE(KeyExists(HkeyLocalMachine, std::wstring(AppKey) + L"\\Another Game"));
}

TEST_F(ReplayUninstallLogTest, EveryLogIsReplayedAndRunAfterCopiesGo)
{
  DeclareLog(L"UnInstall.log", L"Game");
  DeclareLog(L"Tools.log", L"Tools");
  InstallFile(L"UnInstall.log", {L"install"}, L"install\\game.exe");
  InstallFile(L"Tools.log", {L"install", L"install\\tools"}, L"install\\tools\\editor.exe");
  // The same line in both logs is met twice; the second time there is nothing left to do.
  setup.AddLogEntry(L"Tools.log", 'F', Path(L"install\\game.exe"));
  RunAppCopy(L"vcredist.exe");

  setup.ReplayUninstallLog();

  EXPECT_FALSE(Exists(L"install\\tools"));
  EXPECT_FALSE(Exists(L"install\\vcredist.exe"));
  EXPECT_FALSE(Exists(L"install\\game.exe"));
  EXPECT_FALSE(Exists(L"install")) << "the run-after copy went before the folder lines";
}

TEST_F(ReplayUninstallLogTest, ARunAfterCopyThatNeverRanLeavesNoInstallFolder)
{
  // Cancelled before the post-install programs: their copies are still in the install folder,
  // whose folder line is the log's oldest; no log lists those copies.
  DeclareLog(L"UnInstall.log", L"Game");
  InstallFile(L"UnInstall.log", {L"install"}, L"install\\game.exe");
  InstallFile(L"UnInstall.log", {L"install", L"install\\data"}, L"install\\data\\a.pak");
  RunAppCopy(L"repair.exe");

  setup.ReplayUninstallLog();

  EXPECT_FALSE(Exists(L"install"));
}

TEST_F(ReplayUninstallLogTest, AFailedRepairLeavesTheGameThatWasThere)
{
  // The installed game and its log.
  MakeFolder(L"install\\data");
  WriteFile(L"install\\game.exe", "game 1");
  WriteFile(L"install\\data\\a.pak", "pak 1");
  registry.CreateKey(HkeyLocalMachine, AppKey);
  std::string earlier = "Game\r\nD:" + Utf8Path(L"install") + "\r\nD:" + Utf8Path(L"install\\data") + "\r\nF:" +
    Utf8Path(L"install\\game.exe") + "\r\nF:" + Utf8Path(L"install\\data\\a.pak") + "\r\nK:" +
    WideToUtf8(AppKey).Data() + "\r\nF:" + Utf8Path(L"install\\UnInstall.log") + "\r\n";
  WriteFile(L"install\\UnInstall.log", earlier);
  DeclareLog(L"UnInstall.log", L"Game");
  setup.ReadEarlierLogs();
  setup.BeginLogJournal();

  // The repair: game.exe replaced (the copy kept it aside), a file of its own, the key, and
  // a failure before a.pak was copied again.
  setup.AddLogEntry(L"UnInstall.log", 'D', Path(L"install"));
  setup.AddLogEntry(L"UnInstall.log", 'F', Path(L"install\\game.exe"));
  std::filesystem::rename(FakeSetupPlatform::LocalPath(Path(L"install\\game.exe")),
    FakeSetupPlatform::LocalPath(CStringW(KeptAsidePath(Path(L"install\\game.exe")).c_str())));
  WriteFile(L"install\\game.exe", "game 2");
  setup._transaction.RecordKept(Path(L"install\\game.exe"), KeptFile{KeptAsidePath(Path(L"install\\game.exe"))});
  InstallFile(L"UnInstall.log", {L"install\\new"}, L"install\\new\\added.txt");
  setup.AddLogEntry(L"UnInstall.log", 'D', Path(L"install\\data"));
  setup.AddLogEntry(L"UnInstall.log", 'F', Path(L"install\\data\\a.pak"));
  setup.AddLogEntry(L"UnInstall.log", 'K', AppKey);
  ASSERT_NE(earlier, ReadBytes(L"install\\UnInstall.log")) << "the journal grew";

  setup.ReplayUninstallLog();

  EXPECT_EQ("game 1", ReadBytes(L"install\\game.exe"));
  EXPECT_FALSE(std::filesystem::exists(
    FakeSetupPlatform::LocalPath(CStringW(KeptAsidePath(Path(L"install\\game.exe")).c_str()))));
  EXPECT_EQ("pak 1", ReadBytes(L"install\\data\\a.pak")) << "a file the run had not reached";
  EXPECT_FALSE(Exists(L"install\\new")) << "what the run added goes";
  EXPECT_TRUE(KeyExists(HkeyLocalMachine, AppKey));
  EXPECT_EQ(earlier, ReadBytes(L"install\\UnInstall.log"));
  EXPECT_TRUE(setup._transaction.KeptAside().empty());
}
