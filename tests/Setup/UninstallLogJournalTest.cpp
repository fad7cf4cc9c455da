// The uninstall logs kept on the disc while the installation runs: what a killed run leaves,
// what the next run takes over, and what a rollback takes away.
#include <gtest/gtest.h>

#include <cwctype>

#include <cerrno>

#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "tests/Setup/installRecordSupport.hpp"

namespace
{
class UninstallLogJournalTest : public InstallRecordFixture
{
protected:
  UninstallLogJournalTest() : InstallRecordFixture("logJournal")
  {
    DeclareLog(L"UnInstall.log", L"Game");
    setup._installFolder = Path(L"install\\Game");
  }

  /// "kind:path" of `relative` with CR LF, as a log file holds it.
  std::string Line(char kind, const wchar_t *relative) const
  {
    return std::string(1, kind) + ":" + Utf8Path(relative) + "\r\n";
  }
  std::string Log() const { return ReadBytes(L"install\\Game\\UnInstall.log"); }
  /// What the uninstall program does with a log file: its lines undone, newest first.
  void ReplayLogFile(const wchar_t *relative)
  {
    std::string bytes = ReadBytes(relative);
    UninstallLogText log = SplitUninstallLog(bytes);
    for (size_t i = log.entries.size(); i-- > 0;) ProcessUninstallLine(platform.Removal(), log.entries.Text(i).c_str());
  }
};
} // namespace

TEST_F(UninstallLogJournalTest, TheLogGrowsOnTheDiscFromTheMomentItsFolderExists)
{
  setup.BeginLogJournal();
  setup.AddLogEntry(L"UnInstall.log", LogKindFolder, Path(L"install\\Game"));
  EXPECT_FALSE(Exists(L"install\\Game\\UnInstall.log")) << "the folder is not made yet";

  MakeFolder(L"install\\Game");
  setup.SyncLogJournals();
  std::string head = "Game\r\n" + Line('D', L"install\\Game") + Line('F', L"install\\Game\\UnInstall.log");
  EXPECT_EQ(Log(), head) << "the line held back, then the log's own, which the replay meets before its folder";

  setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\Game\\a.txt"));
  EXPECT_EQ(Log(), head + Line('F', L"install\\Game\\a.txt"));
  setup.AddLogEntry(L"UnInstall.log", LogKindMachineKey, L"Software\\Game");
  EXPECT_EQ(Log(), head + Line('F', L"install\\Game\\a.txt") + "K:Software\\Game\r\n");

  // Killed now: the log on the disc, replayed newest line first, takes everything away.
  WriteFile(L"install\\Game\\a.txt");
  ReplayLogFile(L"install\\Game\\UnInstall.log");
  EXPECT_FALSE(Exists(L"install\\Game"));
  MakeFolder(L"install\\Game");

  // The finished log is the one written without the journal.
  setup.WriteUninstallLogs();
  EXPECT_EQ(Log(), Closed("Game\r\n" + Line('D', L"install\\Game") + Line('F', L"install\\Game\\a.txt") +
    "K:Software\\Game\r\n" + Line('F', L"install\\Game\\UnInstall.log")));
  EXPECT_EQ(setup._result, ResultOK);
}

TEST_F(UninstallLogJournalTest, OnlyWhatLiesInsideTheInstallFolderWaitsForTheSystemToWriteItsLine)
{
  struct Case
  {
    const char *name;
    wchar_t kind;
    CStringW text;
    bool durable;
  } cases[] = {
    {"installed file", LogKindFile, Path(L"install\\Game\\data\\a.pak"), false},
    {"file under a condition", LogKindConditionalFile, L"!a.exe:" + Path(L"install\\Game\\a.txt"), false},
    {"install folder in other letter case", LogKindFile, Path(L"INSTALL\\GAME\\a.txt"), false},
    {"shortcut outside", LogKindFile, Path(L"menu\\Game.lnk"), true},
    {"a folder beside it whose name begins alike", LogKindFile, Path(L"install\\Game2\\a.txt"), true},
    {"a file that leaves it by ..", LogKindFile, Path(L"install\\Game\\..\\menu\\Game.lnk"), true},
    {"a file under a condition that leaves it by ..", LogKindConditionalFile,
      L"!a.exe:" + Path(L"install\\Game\\data\\..\\..\\menu\\a.txt"), true},
    {"the folder itself", LogKindFolder, Path(L"install\\Game"), true},
    {"a folder inside", LogKindFolder, Path(L"install\\Game\\data"), false},
    {"a folder beside it whose name begins alike", LogKindFolder, Path(L"install\\Game2"), true},
    {"registry key", LogKindMachineKey, L"Software\\Game", true},
    {"firewall exception of an installed program", LogKindFirewall, Path(L"install\\Game\\a.exe"), true},
  };
  for (const Case &c : cases) EXPECT_EQ(setup.IsDurableEntry(c.kind, c.text), c.durable) << c.name;

  // And so the lines reach the file.
  MakeFolder(L"install\\Game");
  setup.BeginLogJournal();
  platform.appends.clear();
  setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\Game\\a.txt"));
  setup.AddLogEntry(L"UnInstall.log", LogKindMachineKey, L"Software\\Game");
  ASSERT_EQ(platform.appends.size(), 2u);
  EXPECT_FALSE(platform.appends[0].second);
  EXPECT_TRUE(platform.appends[1].second);
}

TEST_F(UninstallLogJournalTest, ALineThatCannotBeWrittenStopsTheChangeItStandsFor)
{
  MakeFolder(L"install\\Game");
  setup.BeginLogJournal();
  std::string head = "Game\r\n" + Line('F', L"install\\Game\\UnInstall.log");
  platform.appendError = ENOSPC;
  try
  {
    setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\Game\\a.txt"));
    ADD_FAILURE() << "the caller went on to make the file";
  }
  catch (const LogJournalFailure &failure)
  {
    EXPECT_EQ(Path(L"install\\Game\\UnInstall.log"), failure.path);
    EXPECT_EQ(static_cast<unsigned long>(ENOSPC), failure.error);
  }
  EXPECT_EQ(Log(), head);
  EXPECT_TRUE(setup._logs[0]->_entries.empty()) << "taken back: the rollback leaves alone what it names";

  // After the result (a finish action's shortcut) the line waits for the finished log.
  setup._resultDecided = true;
  EXPECT_TRUE(setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"desktop\\Game.lnk")));
  EXPECT_EQ(setup._result, ResultOK);
  ASSERT_EQ(1u, setup._warnings.size());
  platform.appendError = 0;
  setup.WriteUninstallLogs();
  EXPECT_EQ(Log(), Closed("Game\r\n" + Line('F', L"desktop\\Game.lnk") + Line('F', L"install\\Game\\UnInstall.log")));
}

TEST_F(UninstallLogJournalTest, ALogThatCannotBeWrittenFailsTheRunWithItsBoxAndTheSystemsReason)
{
  MakeFolder(L"install\\Game");
  // The log cannot be put in place when the copy begins.
  platform.integration.replaceWorks = false;
  setup._step = StepCopyBegin;
  EXPECT_TRUE(setup.Step());
  EXPECT_EQ(setup._step, StepResult);
  EXPECT_EQ(setup._result, ResultError);
  ASSERT_EQ(1u, platform.boxes.size());
  // The system's text without its own period (SystemReasonTest): the message ends the sentence.
  EXPECT_EQ(L"Cannot write " + WithSystemReason(Path(L"install\\Game\\UnInstall.log"), EACCES) + L".",
    platform.boxes[0].text);
  EXPECT_FALSE(Exists(L"install\\Game\\UnInstall.log"));
  EXPECT_FALSE(Exists(L"install\\Game\\UnInstall.log.new"));
}

TEST_F(UninstallLogJournalTest, AWithdrawnLineLeavesTheFinishedLog)
{
  MakeFolder(L"install\\Game");
  setup.BeginLogJournal();
  setup.AddLogEntry(L"UnInstall.log", LogKindMachineKey, L"Software\\Failed");
  setup.WithdrawLogEntry(L"UnInstall.log", LogKindMachineKey, L"Software\\Failed");
  setup.AddLogEntry(L"UnInstall.log", LogKindMachineKey, L"Software\\Game");
  // On the disc the withdrawn line stays until the log is written whole: undoing a key that
  // was never made does nothing.
  EXPECT_EQ(Log(), "Game\r\n" + Line('F', L"install\\Game\\UnInstall.log") + "K:Software\\Failed\r\nK:Software\\Game\r\n");
  setup.WriteUninstallLogs();
  EXPECT_EQ(Log(), Closed("Game\r\nK:Software\\Game\r\n" + Line('F', L"install\\Game\\UnInstall.log")));
}

TEST_F(UninstallLogJournalTest, TheNextRunKeepsTheLinesOfALogThatWasCutShort)
{
  // A run killed while it wrote its log: the last line has no end, and a line that the crash
  // filled with NUL bytes is no line of a log (written as text it would become another one).
  MakeFolder(L"install\\Game");
  WriteFile(L"install\\Game\\UnInstall.log", "Game\r\n" + Line('F', L"install\\Game\\UnInstall.log") +
    Line('D', L"install") + std::string("F:old\0\0\0\r\n", 10) + Line('D', L"install\\Game") +
    Line('F', L"install\\Game\\old.txt") +
    "K:Software\\Game\r\n" + Line('F', L"install\\Game\\a.txt") + "C:.sgs");

  setup.ReadEarlierLogs();
  setup.BeginLogJournal();
  std::string earlier = Line('D', L"install") + Line('D', L"install\\Game") + Line('F', L"install\\Game\\old.txt") +
    "K:Software\\Game\r\n" + Line('F', L"install\\Game\\a.txt");
  EXPECT_EQ(Log(), "Game\r\n" + earlier + Line('F', L"install\\Game\\UnInstall.log"))
    << "the earlier lines are on the disc before this run changes anything; the cut and the NUL ones are gone";

  // This run makes a.txt again and ends: its own lines follow what it did not make again.
  setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\Game\\a.txt"));
  setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\Game\\b.txt"));
  setup.WriteUninstallLogs();
  EXPECT_EQ(Log(), Closed("Game\r\n" + Line('D', L"install") + Line('D', L"install\\Game") +
    Line('F', L"install\\Game\\old.txt") + "K:Software\\Game\r\n" + Line('F', L"install\\Game\\a.txt") +
    Line('F', L"install\\Game\\b.txt") + Line('F', L"install\\Game\\UnInstall.log")));
  EXPECT_TRUE(setup._installationRecord.MadeFolder(Path(L"install"))) << "its folders count as made";
}

TEST_F(UninstallLogJournalTest, ARepairIntoTheFolderSpelledInAnotherCaseWritesEachLineOnce)
{
  // The player typed the install folder in capitals: this run's lines name the earlier ones'
  // files and folders, and stand for them.
  MakeFolder(L"install\\Game");
  WriteFile(L"install\\Game\\UnInstall.log", Closed("Game\r\n" + Line('D', L"install\\Game") +
    Line('F', L"install\\Game\\a.txt") + Line('F', L"install\\Game\\old.txt") + "E:cond:" +
    Utf8Path(L"install\\Game\\b.txt") + "\r\n" + Line('F', L"install\\Game\\UnInstall.log")));
  setup.ReadEarlierLogs();
  setup.BeginLogJournal();
  auto upper = [&](const wchar_t *relative) {
    CStringW path = Path(relative);
    for (int i = 0; i < path.GetLength(); ++i) path.SetAt(i, static_cast<wchar_t>(std::towupper(path.GetAt(i))));
    return path;
  };
  setup.AddLogEntry(L"UnInstall.log", LogKindFolder, upper(L"install\\Game"));
  setup.AddLogEntry(L"UnInstall.log", LogKindFile, upper(L"install\\Game\\a.txt"));
  setup.AddLogEntry(L"UnInstall.log", LogKindConditionalFile, L"cond:" + upper(L"install\\Game\\b.txt"));
  EXPECT_TRUE(setup._logs[0]->HeldEarlier((L"F:" + upper(L"install\\Game\\a.txt")).Str()));
  setup.WriteUninstallLogs();
  EXPECT_EQ(Log(), Closed("Game\r\n" + Line('F', L"install\\Game\\old.txt") + "D:" +
    std::string(WideToUtf8(upper(L"install\\Game")).Data()) + "\r\nF:" +
    std::string(WideToUtf8(upper(L"install\\Game\\a.txt")).Data()) + "\r\nE:cond:" +
    std::string(WideToUtf8(upper(L"install\\Game\\b.txt")).Data()) + "\r\n" +
    Line('F', L"install\\Game\\UnInstall.log")));
}

TEST_F(UninstallLogJournalTest, AFinishedLogTakenOverIsClosedOnceAtItsEnd)
{
  // A repair over a finished installation: its record is no line this run keeps. The log is
  // without one while the run goes (a killed run's is an interrupted installation's), and the
  // finished log has one, at its end.
  MakeFolder(L"install\\Game");
  const std::string earlier = "Game\r\n" + Line('F', L"install\\Game\\a.txt") + Line('F', L"install\\Game\\UnInstall.log");
  WriteFile(L"install\\Game\\UnInstall.log", Closed(earlier));
  setup.ReadEarlierLogs();
  setup.BeginLogJournal();
  EXPECT_EQ(Log(), earlier);
  setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\Game\\b.txt"));
  EXPECT_EQ(Log(), earlier + Line('F', L"install\\Game\\b.txt"));
  setup.WriteUninstallLogs();
  EXPECT_EQ(Log(), Closed("Game\r\n" + Line('F', L"install\\Game\\a.txt") + Line('F', L"install\\Game\\b.txt") +
    Line('F', L"install\\Game\\UnInstall.log")));
}

TEST_F(UninstallLogJournalTest, ALogLargerThanAnyLogIsTakenOverInNothing)
{
  MakeFolder(L"install\\Game");
  WriteFile(L"install\\Game\\UnInstall.log", "Game\r\n" + Line('F', L"install\\Game\\a.txt") + std::string(MaxLogFileBytes, '\n'));
  setup.ReadEarlierLogs();
  EXPECT_TRUE(setup._logs[0]->_earlierEntries.empty());
}

TEST_F(UninstallLogJournalTest, ARollbackTakesAwayTheLogFileOfThisRunButNotOneThatHeldAnEarlierLog)
{
  struct Case
  {
    const char *name;
    bool earlierLog;
    bool logStays;
  } cases[] = {
    {"first installation", false, false},
    {"over an earlier log", true, true},
  };
  for (const Case &c : cases)
  {
    std::filesystem::remove_all(FakeSetupPlatform::LocalPath(Path(L"install\\Game")));
    setup._logs.RemoveAll();
    setup._currentLogs.clear();
    setup._installationRecord = CInstallationRecord();
    DeclareLog(L"UnInstall.log", L"Game");
    MakeFolder(L"install\\Game");
    if (c.earlierLog) WriteFile(L"install\\Game\\UnInstall.log", "Game\r\n" + Line('F', L"install\\Game\\old.txt"));
    setup.ReadEarlierLogs();
    setup.BeginLogJournal();
    setup.AddLogEntry(L"UnInstall.log", LogKindFolder, Path(L"install\\Game"));
    WriteFile(L"install\\Game\\a.txt");
    setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\Game\\a.txt"));

    setup.ReplayUninstallLog();

    EXPECT_FALSE(Exists(L"install\\Game\\a.txt")) << c.name;
    EXPECT_EQ(Exists(L"install\\Game\\UnInstall.log"), c.logStays) << c.name;
    EXPECT_EQ(Exists(L"install\\Game"), c.logStays) << c.name << ": the folder goes once it is empty";
    if (c.logStays)
    {
      EXPECT_NE(Log().find("old.txt"), std::string::npos) << c.name;
    }
  }
}

TEST_F(UninstallLogJournalTest, TheTemporaryInstallerFolderIsInTheLogOnlyWhileItIsThere)
{
  platform.tempFolder = Path(L"temp\\");
  setup._systemLogs = {L"UnInstall.log"};
  MakeFolder(L"temp\\Application - Installer\\extras");
  WriteFile(L"temp\\Application - Installer\\setup.crc");
  WriteFile(L"temp\\Application - Installer\\extras\\bonus.txt");
  MakeFolder(L"install\\Game");
  // An interrupted run had the folder with another file in it.
  std::string earlierTemp = Line('F', L"temp\\Application - Installer\\DirectX\\dxsetup.exe");
  WriteFile(L"install\\Game\\UnInstall.log", "Game\r\n" + earlierTemp);
  setup.ReadEarlierLogs();

  setup.BeginLogJournal();
  std::string temp = Line('D', L"temp\\Application - Installer") + Line('F', L"temp\\Application - Installer\\setup.crc") +
    Line('D', L"temp\\Application - Installer\\extras") + Line('F', L"temp\\Application - Installer\\extras\\bonus.txt");
  EXPECT_EQ(Log(), "Game\r\n" + earlierTemp + Line('F', L"install\\Game\\UnInstall.log") + temp)
    << "each folder before what it holds: a killed run's log empties it first";

  setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\Game\\a.txt"));
  setup.WriteUninstallLogs();
  // The end of the run removes the folder and writes the logs again without it.
  std::filesystem::remove_all(FakeSetupPlatform::LocalPath(Path(L"temp")));
  setup.ForgetInstallerTemp();
  EXPECT_EQ(Log(), Closed("Game\r\n" + Line('F', L"install\\Game\\a.txt") + Line('F', L"install\\Game\\UnInstall.log")));
}

TEST(SystemReasonTest, TheSystemsTextEndsNoSentenceOfItsOwnInsideAMessage)
{
  // Windows' texts end with a period ("Disk full."), which the message ("Cannot write %1.") has.
  EXPECT_EQ(CStringW(L"C:\\a.log: Disk full"), WithReasonText(L"C:\\a.log", L"Disk full."));
  EXPECT_EQ(CStringW(L"C:\\a.log: No space left on device"), WithReasonText(L"C:\\a.log", L"No space left on device"));
  EXPECT_EQ(CStringW(L"C:\\a.log"), WithReasonText(L"C:\\a.log", L""));
}
