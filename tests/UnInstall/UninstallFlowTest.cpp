// Tests of the uninstall program's run: start-up, stage 1 (ask, copy, restart) and stage 2 (replay, final message).
#include "Setup/UnInstall/uninstallFlow.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "El/Stringtable/stringtable.hpp"
#include "Setup/Common/exitCodes.hpp"
#include "Setup/Common/gameLockTesting.hpp"
#include "Setup/Common/installerRunRecord.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/UnInstall/uninstallCommandLine.hpp"
#include "Setup/UnInstall/gameDirs.hpp"
#include "Setup/UnInstall/uninstallLogReader.hpp"
#include "tests/UnInstall/uninstallTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

using namespace uninstalltest;

namespace
{
// Both columns put the log's name in place of %0 and the message's own text in place of %s. Czech
// is the only translation here; the Slovak run shows other languages getting the English column.
const char Table[] =
  "LANGUAGE,English,Czech\n"
  "UNINSTALL_APP_NAME,\"%0 Uninstall\",\"Odinstalace %0\"\n"
  "UNINSTALL_FAIL_NOTFOUND,\"Cannot find %s.\",\"Nelze najít %s.\"\n"
  "UNINSTALL_QUESTION,\"Remove %0?\",\"Odebrat %0?\"\n"
  "UNINSTALL_END,\"%0 was removed. Delete your data?%s\",\"%0 byl odebrán. Smazat data?%s\"\n"
  "UNINSTALL_END_OK,\"%0 was removed.\",\"%0 byl odebrán.\"\n"
  "UNINSTALL_FAIL_ERROR,\"%0: %s\",\"%0: %s\"\n";

// Flags of the first question: Yes and No, with No as the default button.
const unsigned QuestionFlags = MbYesNo | MbIconQuestion | MbDefButton2;
// Flags of the last box when data folders are offered: Yes and No with No the default, under a
// warning icon.
const unsigned EndFlags = MbYesNo | MbIconWarning | MbDefButton2;
// Flags of the last box when nothing is offered.
const unsigned EndOkFlags = MbOk | MbIconInformation;

// Each test gets a scratch folder holding Game (the install folder, with UnInstall.exe and its
// stringtable), Temp and Documents. It also gets a fake platform that reports these as the
// program's file, the temporary folder and the player's documents.
class UninstallFlowTest : public testing::Test
{
protected:
  UninstallFlowTest()
  {
    // Cleared first so that no table loaded by an earlier test answers for this one.
    ClearStringtables();
    MakeFolder(install);
    MakeFolder(temp);
    MakeFolder(documents);
    // The content "program" lets a test check that stage 1's copy has the program's bytes.
    WriteFile(program, "program");
    WriteFile(install + L"\\UnInstall.csv", Table);
    // By default the run is the installed program itself. Tests that play stage 2 from its copy
    // point this at the copy in Temp.
    platform.moduleFileName = program;
    // Given with a trailing separator. Stage 1's copies appear as Temp\STP<n>.tmp.
    platform.tempFolder = temp + L"\\";
    platform.myDocuments = Utf8(documents);
    // Local Application Data, where P:A lines name data folders. No folder is made here.
    platform.localAppData = Utf8(folder / L"Local");
  }
  // The game lock and the current language outlive a run, so both are released and reset here and
  // no later test starts with them.
  ~UninstallFlowTest() override
  {
    ReleaseGameLocks();
    ClearStringtables();
    GCurrentLanguage = RString();
  }

  // Runs the whole program with these arguments and returns its exit code. The fake records the
  // boxes shown, the answers taken and the programs started.
  int Run(const std::vector<std::wstring> &args)
  {
    CStringWArray line;
    for (const std::wstring &arg : args) line.push_back(CStringW(arg.c_str()));
    return UninstallMain(platform, line);
  }

  // Declared first because members are set up in declaration order, and the paths after it are
  // built from it.
  ScratchFolder folder{L"flow"};
  std::wstring install = folder / L"Game";
  std::wstring temp = folder / L"Temp";
  std::wstring documents = folder / L"Documents";
  std::wstring program = install + L"\\UnInstall.exe";
  // The log beside the program: the program's path with its extension replaced by "log".
  std::wstring log = install + L"\\UnInstall.log";
  FakeUninstallPlatform platform;
};
} // namespace

// With no log beside the program the run is refused before any question. The caption falls back to
// "Unknown Application" because no name could be read.
TEST_F(UninstallFlowTest, NoLogBesideTheProgram)
{
  EXPECT_EQ(ExitRefused, Run({}));
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Cannot find " + log + L".", platform.messages[0].text);
  EXPECT_EQ(L"Unknown Application Uninstall", platform.messages[0].caption);
  EXPECT_EQ(MbOk | MbIconError, platform.messages[0].flags);
  EXPECT_TRUE(platform.started.empty());
}

// With no answers queued, the fake answers the question No.
TEST_F(UninstallFlowTest, StageOneAnsweredNoDoesNothing)
{
  WriteLog(log, L"Dunmere 2", {L"F:" + program});
  EXPECT_EQ(ExitCancelled, Run({L"#@#"})) << "the mark alone is no log: stage 1";
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Remove Dunmere 2?", platform.messages[0].text);
  EXPECT_EQ(L"Dunmere 2 Uninstall", platform.messages[0].caption);
  EXPECT_EQ(QuestionFlags, platform.messages[0].flags);
  // Nothing was copied to the temporary folder.
  EXPECT_EQ(0, platform.tempFiles);
  EXPECT_TRUE(platform.started.empty());
  EXPECT_TRUE(Exists(program));
}

// Answered Yes, stage 1 copies itself to the temporary folder, starts the copy with the log, and
// removes nothing.
TEST_F(UninstallFlowTest, StageOneCopiesItselfAndStartsTheCopy)
{
  WriteLog(log, L"Dunmere 2", {L"F:" + program});
  platform.answers = {IdYes};
  EXPECT_EQ(ExitSucceeded, Run({}));
  // The first free STP name in the temporary folder.
  std::wstring copy = temp + L"\\STP1.tmp";
  // The copy gets one argument, the mark followed by the log's full path, in quotes. That makes
  // the copy's run stage 2.
  ASSERT_EQ(std::vector<std::wstring>{L"\"" + copy + L"\" \"#@#" + log + L"\""}, platform.started);
  EXPECT_EQ(std::vector<std::wstring>{copy}, platform.removedWhenEnded) << "the copy goes when it has ended";
  EXPECT_FALSE(Exists(temp + L"\\STP1.csv")) << "the copy reads the stringtable beside the log: a kill leaves no copy of it";
  std::string bytes;
  ASSERT_TRUE(platform.ReadWholeFile(copy.c_str(), bytes));
  EXPECT_EQ("program", bytes);
  EXPECT_TRUE(Exists(program)) << "nothing is removed by stage 1";
  EXPECT_TRUE(Exists(log));
}

// With no table, both stages use the built-in English texts. The built-in question differs from
// the table's.
TEST_F(UninstallFlowTest, WithoutStringtableBothStagesSpeakEnglishAndTheRemovalGoesOn)
{
  WriteFile(install + L"\\game.exe");
  WriteLog(log, L"Dunmere 2", {L"D:" + install, L"F:" + install + L"\\game.exe", L"F:" + log});
  std::wstring stringtable = install + L"\\UnInstall.csv";
  std::remove(Local(stringtable).string().c_str());
  platform.answers = {IdYes};
  EXPECT_EQ(ExitSucceeded, Run({}));
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Remove Dunmere 2 and all of its components?", platform.messages[0].text);
  EXPECT_EQ(L"Dunmere 2 Uninstall", platform.messages[0].caption);
  ASSERT_EQ(1u, platform.started.size()) << "the copy starts without a stringtable";
  EXPECT_FALSE(Exists(temp + L"\\STP1.csv"));

  platform.messages.clear();
  // Stage 2: the copy run with the log, as stage 1 would start it.
  platform.moduleFileName = temp + L"\\STP1.tmp";
  EXPECT_EQ(ExitSucceeded, Run({L"#@#" + log}));
  ASSERT_EQ(1u, platform.messages.size());
  // UnInstall.exe is not in this log, so it stays and keeps the folder, and the built-in end text
  // names the folder as kept.
  EXPECT_EQ(L"Dunmere 2 was removed.\n\nThe folder " + FolderOfPath(platform.FullPath(log.c_str())).Str() +
    L" was kept: it still holds files that were not installed with Dunmere 2, such as saved games or notes of your own.",
    platform.messages[0].text) << "the installed program is not in this log";
  EXPECT_FALSE(Exists(install + L"\\game.exe"));
}

// The copy's own stringtable beside it says "not this table". The box must come from the table
// beside the log, which is loaded before the replay removes it.
TEST_F(UninstallFlowTest, StageTwoFromTheTemporaryFolderSpeaksWithTheStringtableBesideTheLogItRemoves)
{
  WriteLog(log, L"Dunmere 2", {L"F:" + program, L"F:" + install + L"\\UnInstall.csv", L"F:" + log});
  WriteFile(install + L"\\UnInstall.csv", "LANGUAGE,English\nUNINSTALL_END_OK,\"%0 is gone.\"\n");
  std::wstring copy = temp + L"\\STP7.tmp";
  WriteFile(copy, "program");
  WriteFile(temp + L"\\STP7.csv", "LANGUAGE,English\nUNINSTALL_END_OK,\"%0: not this table.\"\n");
  platform.moduleFileName = copy;
  Run({L"#@#" + log});
  EXPECT_FALSE(Exists(install + L"\\UnInstall.csv"));
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Dunmere 2 is gone.", platform.messages[0].text);
}

// The log names only itself, so the stringtable stays unless something besides the log's lines
// removes it.
TEST_F(UninstallFlowTest, StageTwoOutsideTheTemporaryFolderKeepsItsStringtable)
{
  // The setup program's upgrade starts the installed program itself.
  WriteLog(log, L"Dunmere 2", {L"F:" + log});
  Run({L"#@#" + log, L"-upgrade"});
  EXPECT_TRUE(Exists(install + L"\\UnInstall.csv"));
}

// The name from the log goes into the boxes as plain text: its %s, %n and %d come out as written
// in both stages.
TEST_F(UninstallFlowTest, NameFromTheLogIsNeverAFormat)
{
  WriteLog(log, L"%s%s%n %d\u00E9", {L"F:" + log});
  platform.answers = {IdNo};
  Run({});
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Remove %s%s%n %d\u00E9?", platform.messages[0].text);
  platform.messages.clear();
  Run({L"#@#" + log});
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"%s%s%n %d\u00E9 was removed.", platform.messages[0].text);
}

// The folder stays because UnInstall.exe, which the log does not name, is still in it. This table
// has no UNINSTALL_END_KEPT row, and the box carries no note.
TEST_F(UninstallFlowTest, StageTwoReplaysAndEndsWithTheOkMessage)
{
  WriteFile(install + L"\\game.exe");
  WriteLog(log, L"Dunmere 2", {L"D:" + install, L"F:" + install + L"\\game.exe", L"F:" + log});
  EXPECT_EQ(ExitSucceeded, Run({L"#@#" + log}));
  EXPECT_FALSE(Exists(install + L"\\game.exe"));
  EXPECT_FALSE(Exists(log));
  EXPECT_TRUE(Exists(program)) << "not in the log; the folder stays with it";
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Dunmere 2 was removed.", platform.messages[0].text);
  EXPECT_EQ(EndOkFlags, platform.messages[0].flags);
}

TEST_F(UninstallFlowTest, ALogWhoseRecordsWouldPassTheLargestSizeIsRemovedWithoutBeingWrittenAgain)
{
  // 8,300 lines of 1,000 bytes: the log fits, its records after each line would not.
  WriteFile(install + L"\\game.exe");
  // The game's folder, game file and log come first. The value lines after them make up the size.
  std::vector<std::wstring> entries{L"D:" + install, L"F:" + install + L"\\game.exe", L"F:" + log};
  // Values of keys that are not there: nothing to look for on the disc.
  const std::wstring key = L"V:Software\\GsTestNone\\" + std::wstring(200, L'd') + L"\\" + std::wstring(200, L'e') + L"\\";
  // Each line is the key, a 6-digit number, ":" and 996 - key length - 7 letters, so every line
  // has 996 characters whatever the key's length. With line ends, 8,300 of them come to about 8.3
  // million bytes.
  for (int i = 0; i < 8300; ++i)
    entries.push_back(key + std::to_wstring(100000 + i) + L":" + std::wstring(996 - key.size() - 7, L'v'));
  WriteLog(log, L"Dunmere 2", entries);
  // The log itself is within the largest size, so it is read and replayed. Only its rewrite with a
  // record after each line would be too large.
  ASSERT_GT(MaxLogFileBytes, fs::file_size(Local(log)));
  EXPECT_EQ(ExitSucceeded, Run({L"#@#" + log}));
  // The removal's mark, written as its log goes, is the one file written whole.
  std::vector<std::wstring> logs;
  // platform.replaced lists the files the run wrote whole. Those ending in ".gone" are the
  // removal's mark, which is allowed.
  for (const std::wstring &path : platform.replaced)
    if (path.size() < 5 || path.compare(path.size() - 5, 5, L".gone") != 0) logs.push_back(path);
  EXPECT_TRUE(logs.empty()) << "no log that the next removal would refuse";
  EXPECT_FALSE(Exists(install + L"\\game.exe"));
  EXPECT_FALSE(Exists(log));
}

TEST_F(UninstallFlowTest, StageTwoThatLeavesAFileEndsWithTheFailureCode)
{
  // The removal goes on past the file; only the running program's own file may stay (the
  // upgrade runs the installed program itself, and so does this removal).
  struct { const char *name; std::wstring stuck; int exitCode; } cases[] = {
    {"a game file", install + L"\\game.exe", ExitFailed},
    {"the program itself", program, ExitSucceeded},
  };
  // Each case runs as a plain removal and as an upgrade. game.exe is removed first, so only the
  // case's stuck file is left over from the round before.
  for (const auto &c : cases)
    for (bool upgrade : {false, true})
  {
    SCOPED_TRACE(testing::Message() << c.name << (upgrade ? ", upgrade" : ""));
    std::error_code error;
    fs::remove(Local(install + L"\\game.exe"), error);
    WriteFile(c.stuck);
    WriteFile(install + L"\\map.dat");
    WriteLog(log, L"Dunmere 2", {L"F:" + install + L"\\map.dat", L"F:" + c.stuck, L"F:" + log});
    platform.messages.clear();
    // The fake refuses to delete this file, so it stays whatever the replay does.
    platform.removal.refusedFiles = {c.stuck};
    std::vector<std::wstring> args = {L"#@#" + log};
    if (upgrade) args.push_back(L"-upgrade");
    EXPECT_EQ(c.exitCode, Run(args));
    EXPECT_TRUE(Exists(c.stuck));
    EXPECT_FALSE(Exists(install + L"\\map.dat")) << "the replay went on";
    // The upgrade's setup program tells the result from the exit code alone.
    if (upgrade)
    {
      EXPECT_TRUE(platform.messages.empty());
      continue;
    }
    ASSERT_EQ(1u, platform.messages.size());
    if (c.exitCode == ExitFailed)
    {
      // Table has no row for this text, so the built-in one is used.
      EXPECT_EQ(L"Dunmere 2 could not be removed completely. These are still there:\n" + c.stuck +
        L"\nClose the programs that use them and delete them yourself.", platform.messages[0].text)
        << "no stringtable text: the built-in one, never \"was removed\"";
      EXPECT_EQ(MbOk | MbIconWarning, platform.messages[0].flags);
    }
    else
      EXPECT_EQ(L"Dunmere 2 was removed.", platform.messages[0].text);
  }
}

TEST_F(UninstallFlowTest, AnExceptionIsShownAndEndsWithTheFailureCode)
{
  // A W line makes the removal call the firewall, which the fake makes throw with this text.
  WriteLog(log, L"Dunmere 2", {L"W:" + install + L"\\game.exe"});
  platform.firewallThrows = "the firewall service stopped";
  // The exception is caught, shown through UNINSTALL_FAIL_ERROR ("%0: %s") under the error icon,
  // and the run ends with ExitFailed.
  EXPECT_EQ(ExitFailed, Run({L"#@#" + log})) << "not abort's 3, which reads as no readable log";
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Dunmere 2: the firewall service stopped", platform.messages[0].text);
  EXPECT_EQ(L"Dunmere 2 Uninstall", platform.messages[0].caption);
  EXPECT_EQ(MbOk | MbIconError, platform.messages[0].flags);
}

TEST_F(UninstallFlowTest, DataFoldersAreOfferedAndDeletedOnYes)
{
  // The profile gives SaveDir as "Saves". The P lines lead the removal from profile.cfg's SaveDir
  // to Documents\Saves, which is offered as a data folder.
  WriteFile(install + L"\\profile.cfg", "SaveDir = \"Saves\";\n");
  MakeFolder(documents + L"\\Saves");
  WriteFile(documents + L"\\Saves\\a.sav");
  std::vector<std::wstring> entries = {L"P:P:profile.cfg", L"P:E:SaveDir", L"P:M:" + install,
    L"F:" + install + L"\\profile.cfg", L"F:" + log};
  WriteLog(log, L"Dunmere 2", entries);
  // No answers are queued, so the offer is answered No.
  Run({L"#@#" + log});
  ASSERT_EQ(1u, platform.messages.size());
  std::wstring list = L"\n" + documents + L"\\Saves\n";
  EXPECT_EQ(L"Dunmere 2 was removed. Delete your data?" + list, platform.messages[0].text);
  EXPECT_EQ(EndFlags, platform.messages[0].flags);
  EXPECT_TRUE(Exists(documents + L"\\Saves")) << "answered No";

  // The first run removed the profile and the log, so both are written again before the run
  // answered Yes.
  WriteFile(install + L"\\profile.cfg", "SaveDir = \"Saves\";\n");
  WriteLog(log, L"Dunmere 2", entries);
  platform.answers = {IdYes};
  Run({L"#@#" + log});
  // Only the offered folder goes, not the Documents folder that holds it.
  EXPECT_FALSE(Exists(documents + L"\\Saves"));
  EXPECT_TRUE(Exists(documents));
}

TEST_F(UninstallFlowTest, AFolderLeftWithThePlayersFilesIsNamedInTheLastBox)
{
  // The table gets a row for the note, so here the note's text comes from the table.
  const std::string table =
    std::string(Table) + "UNINSTALL_END_KEPT,\"%s was kept: it holds files not installed with %0.\",\"%s zůstal.\"\n";
  // Stage 2 runs from its temporary copy: the log removes the installed program and its table.
  std::wstring copy = temp + L"\\STP1.tmp";
  // Stage 2 run from its copy, so the installed program and its table can go with the log.
  platform.moduleFileName = copy;
  // The folder as the program names it: the log's, made full by the platform.
  std::wstring note =
    FolderOfPath(platform.FullPath(log.c_str())).Str() + L" was kept: it holds files not installed with Dunmere 2.";
  // Whether the player left notes in the install folder, whether data folders are offered, and the
  // last box expected.
  struct Case
  {
    const char *name;
    bool notes, dataFolders;
    std::wstring text;
  } cases[] = {
    {"nothing of the player's: the folder went", false, false, L"Dunmere 2 was removed."},
    {"the player's notes keep the folder", true, false, L"Dunmere 2 was removed.\n\n" + note},
    {"with data folders the note comes before the question", true, true,
      note + L"\n\nDunmere 2 was removed. Delete your data?\n" + documents + L"\\Saves\n"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    // Every file is written again each round, because the run before removed it.
    WriteFile(copy, "program");
    WriteFile(temp + L"\\STP1.csv", table);
    WriteFile(program, "program");
    WriteFile(install + L"\\UnInstall.csv", table);
    WriteFile(install + L"\\game.exe");
    std::vector<std::wstring> entries = {L"D:" + install, L"F:" + program, L"F:" + install + L"\\UnInstall.csv",
      L"F:" + install + L"\\game.exe"};
    // A file the log does not name, which keeps the folder.
    if (c.notes) WriteFile(install + L"\\notes.txt", "my notes");
    if (c.dataFolders)
    {
      WriteFile(install + L"\\profile.cfg", "SaveDir = \"Saves\";\n");
      MakeFolder(documents + L"\\Saves");
      entries.insert(entries.end(),
        {L"F:" + install + L"\\profile.cfg", L"P:P:profile.cfg", L"P:E:SaveDir", L"P:M:" + install});
    }
    entries.push_back(L"F:" + log);
    // The log's own line comes last, as the setup program writes it.
    WriteLog(log, L"Dunmere 2", entries);
    platform.messages.clear();
    EXPECT_EQ(ExitSucceeded, Run({L"#@#" + log}));
    ASSERT_EQ(1u, platform.messages.size());
    EXPECT_EQ(c.text, platform.messages[0].text);
    // The folder stays only when notes.txt is left in it.
    EXPECT_EQ(c.notes, Exists(install)) << "only the player's files keep the folder";
    EXPECT_FALSE(Exists(install + L"\\game.exe"));
    std::error_code error;
    // The folder is emptied and made again for the next case.
    fs::remove_all(Local(install), error);
    MakeFolder(install);
  }
}

TEST_F(UninstallFlowTest, TheGamesOwnKeptFileThatStaysIsNamedAsLeftNeverAsThePlayers)
{
  const std::string table =
    std::string(Table) + "UNINSTALL_END_KEPT,\"%s was kept: it holds files not installed with %0.\",\"%s zůstal.\"\n";
  std::wstring copy = temp + L"\\STP1.tmp";
  platform.moduleFileName = copy;
  WriteFile(copy, "program");
  WriteFile(install + L"\\UnInstall.csv", table);
  // The kept file's name is the game's with ".gs~o" added.
  const std::wstring game = install + L"\\game.exe", kept = game + L".gs~o";
  WriteFile(game);
  // What a repair left while the game ran from it: the running program holds it.
  WriteFile(kept);
  // The fake refuses to delete it, so it stays after the replay.
  platform.removal.refusedFiles = {kept};
  WriteLog(log, L"Dunmere 2", {L"D:" + install, L"F:" + program, L"F:" + install + L"\\UnInstall.csv", L"F:" + game,
    L"F:" + log});
  // The leftover file fails the run and is listed as left. The box has no "was kept" note,
  // although the folder still holds a file the log does not name.
  EXPECT_EQ(ExitFailed, Run({L"#@#" + log}));
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Dunmere 2 could not be removed completely. These are still there:\n" + kept +
    L"\nClose the programs that use them and delete them yourself.", platform.messages[0].text);
  EXPECT_FALSE(Exists(game));
}

TEST_F(UninstallFlowTest, TheRemovalTakesWhatKilledSetupProgramsOfTheGameWroteInTheirTemporaryFolders)
{
  // Two killed setup runs' temporary folders: one records this game, the other another game.
  const std::wstring run = temp + L"\\Dunmere 2 - Installer 0000000A", other = temp + L"\\Other - Installer 0000000B";
  // Each run record names the game and one file the run wrote, and that file is made beside the
  // record.
  auto killedRun = [&](const std::wstring &folder, const wchar_t *game) {
    MakeFolder(folder);
    std::string record;
    AppendRunRecordLine(record, RunRecordGame, game);
    AppendRunRecordLine(record, RunRecordFile, L"setup.crc");
    WriteFile(folder + L"\\" + InstallerRunRecordName, record);
    WriteFile(folder + L"\\setup.crc");
  };
  for (bool upgrade : {true, false})
  {
    SCOPED_TRACE(upgrade ? "upgrade" : "removal");
    // The record names the game in capitals, and it still counts as this game's.
    killedRun(run, L"DUNMERE 2");
    killedRun(other, L"Other");
    // A file no record names.
    WriteFile(run + L"\\notes.txt", "my notes");
    WriteLog(log, L"Dunmere 2", {L"F:" + log});
    std::vector<std::wstring> args = {L"#@#" + log};
    if (upgrade) args.push_back(L"-upgrade");
    Run(args);
    // A removal takes setup.crc; an upgrade leaves it.
    EXPECT_EQ(upgrade, Exists(run + L"\\setup.crc")) << "the upgrade's setup program runs from such a folder";
    // notes.txt stays either way, because no record names it.
    EXPECT_TRUE(Exists(run + L"\\notes.txt"));
    EXPECT_TRUE(Exists(other + L"\\setup.crc")) << "another game's";
  }
}

TEST_F(UninstallFlowTest, ADataFolderPastThePathLimitIsNamedAsLeft)
{
  // The Local Application Data folder with a name that makes the path 259 bytes, then 260. No
  // folder is made: Windows makes none that long, and one past the limit is never looked at.
  const std::wstring local = folder / L"Local";
  // room letters after local and one separator make the data folder's path exactly
  // MaxLocalDirBytes bytes; room + 1 makes it one byte more.
  const size_t room = MaxLocalDirBytes - Utf8(local).size() - 1;
  struct Case
  {
    const char *name;
    size_t nameLength;
    int exitCode;
    const wchar_t *text; ///< the box's text before the folder, which follows when named
  } cases[] = {
    {"at the limit: looked for, not there", room, ExitSucceeded, L"Dunmere 2 was removed."},
    {"one byte past it: named as left", room + 1, ExitFailed,
     L"Dunmere 2 could not be removed completely. These are still there:\n"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    // Collects what the run writes to its own log, so the line about the long path can be counted.
    RecordingFrame frame;
    std::wstring dataFolder = local + L"\\" + std::wstring(c.nameLength, L'd');
    // P:A names a data folder by its name under Local Application Data.
    WriteLog(log, L"Dunmere 2", {L"P:A:" + std::wstring(c.nameLength, L'd'), L"F:" + log});
    platform.messages.clear();
    EXPECT_EQ(c.exitCode, Run({L"#@#" + log}));
    ASSERT_EQ(1u, platform.messages.size());
    std::vector<std::string> logged = frame.Texts();
    // The exact line the run writes for a folder it does not look at.
    long named = std::count(logged.begin(), logged.end(), "Not removed, its path longer than 259 bytes: " + Utf8(dataFolder));
    // At the limit the folder is looked for, found absent, and not reported.
    if (c.exitCode == ExitSucceeded)
    {
      EXPECT_EQ(c.text, platform.messages[0].text);
      EXPECT_EQ(0, named);
      continue;
    }
    // Past the limit the folder is listed as left and the run fails.
    EXPECT_EQ(c.text + dataFolder + L"\nClose the programs that use them and delete them yourself.",
      platform.messages[0].text);
    EXPECT_EQ(MbOk | MbIconWarning, platform.messages[0].flags);
    EXPECT_EQ(1, named);
  }
  // One made past the limit by other means (a long-path call) is left as the box says.
  const Case &past = cases[1];
  // This time the folder past the limit is made, with a file in it.
  std::wstring dataFolder = local + L"\\" + std::wstring(past.nameLength, L'd');
  MakeFolder(dataFolder);
  WriteFile(dataFolder + L"\\save.dat", "save");
  WriteLog(log, L"Dunmere 2", {L"P:A:" + std::wstring(past.nameLength, L'd'), L"F:" + log});
  platform.messages.clear();
  platform.answers = {IdYes}; // were the player asked to delete the data folders
  EXPECT_EQ(past.exitCode, Run({L"#@#" + log}));
  // The run shows only its last box, because the folder is never offered.
  EXPECT_EQ(1u, platform.messages.size()) << "no question on a folder not looked at";
  EXPECT_TRUE(Exists(dataFolder + L"\\save.dat")) << "nor deleted";
}

TEST_F(UninstallFlowTest, MissingOkTextGivesTheEndTextWithAnEmptyList)
{
  // A table with no UNINSTALL_END_OK row. Its UNINSTALL_END row is used with an empty %s, under
  // the OK flags.
  WriteFile(install + L"\\UnInstall.csv",
    "LANGUAGE,English\nUNINSTALL_END,\"Done with %0.%s\"\nUNINSTALL_APP_NAME,\"Uninstall\"\n");
  WriteLog(log, L"Dunmere 2", {L"F:" + log});
  Run({L"#@#" + log});
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Done with Dunmere 2.", platform.messages[0].text);
  EXPECT_EQ(EndOkFlags, platform.messages[0].flags);
}

TEST_F(UninstallFlowTest, UnreadableLogSaysWhy)
{
  // The fake reports this code as the last error of the failed read.
  platform.lastError = ENOENT;
  const std::wstring reason = SystemErrorText(ENOENT).GetString();
  std::wstring missing = install + L"\\Missing.log";
  EXPECT_EQ(ExitRefused, Run({L"#@#" + missing}));
  ASSERT_EQ(1u, platform.messages.size());
  // Stage 2 names the log by its full path and adds the reason in brackets.
  EXPECT_EQ(L"Cannot find " + std::wstring(platform.FullPath(missing.c_str()).Str()) + L" (" + reason + L").",
    platform.messages[0].text);
  EXPECT_EQ(MbOk | MbIconError, platform.messages[0].flags);

  // A log that exists but does not read (here a folder) gets the same box in stage 1.
  platform.messages.clear();
  // A folder where the log should be: it exists but does not read.
  MakeFolder(log);
  EXPECT_EQ(ExitRefused, Run({}));
  ASSERT_EQ(1u, platform.messages.size());
  // Stage 1 names the log as it finds it beside itself, not made full.
  EXPECT_EQ(L"Cannot find " + log + L" (" + reason + L").", platform.messages[0].text);
  EXPECT_TRUE(platform.started.empty());
}

TEST_F(UninstallFlowTest, StageOneThatCannotHandOverFailsAndSaysWhy)
{
  WriteLog(log, L"Dunmere 2", {L"F:" + log});
  const std::wstring errorBox = L"Dunmere 2: ";
  const unsigned ErrorFlags = MbOk | MbIconError;
  platform.lastError = ENOENT;
  const std::wstring reason = SystemErrorText(ENOENT).GetString();
  // A reason text is needed, or the expected boxes below would say less than the program's.
  ASSERT_FALSE(reason.empty());

  platform.answers = {IdYes};
  // The fake fails the start, but the start is still tried once and recorded.
  platform.startWorks = false;
  EXPECT_EQ(ExitFailed, Run({})) << "the copy did not start";
  ASSERT_EQ(1u, platform.started.size());
  // The question, then the error box.
  ASSERT_EQ(2u, platform.messages.size());
  EXPECT_EQ(errorBox + L"cannot start " + temp + L"\\STP1.tmp: " + reason, platform.messages[1].text);
  EXPECT_EQ(ErrorFlags, platform.messages[1].flags);
  EXPECT_FALSE(Exists(temp + L"\\STP1.csv")) << "no stringtable is copied";

  platform.messages.clear();
  platform.answers = {IdYes};
  // With no temporary folder, nothing is copied or started; started still holds only the earlier
  // attempt.
  platform.tempFolder.clear();
  EXPECT_EQ(ExitFailed, Run({})) << "no temporary folder";
  EXPECT_EQ(1u, platform.started.size());
  ASSERT_EQ(2u, platform.messages.size());
  EXPECT_EQ(errorBox + L"no temporary folder: " + reason, platform.messages[1].text);
}

TEST_F(UninstallFlowTest, CzechUserSeesTheCzechColumnSlovakEnglish)
{
  WriteLog(log, L"Dunmere 2", {L"F:" + log});
  platform.languageId = 0x405; // Czech
  Run({L"#@#" + log});
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Dunmere 2 byl odebrán.", platform.messages[0].text);
  EXPECT_EQ(L"Odinstalace Dunmere 2", platform.messages[0].caption);
  platform.languageId = 0x41B; // Slovak
  WriteLog(log, L"Dunmere 2", {L"F:" + log});
  Run({L"#@#" + log});
  ASSERT_EQ(2u, platform.messages.size());
  EXPECT_EQ(L"Dunmere 2 was removed.", platform.messages[1].text);
}

TEST_F(UninstallFlowTest, UpgradeFromTheInstallFolderKeepsTestingThere)
{
  // As the setup program starts it: a bare log name, the install folder as current folder.
  // Removing a folder moves the current folder away; the conditions stay in the install folder.
  const std::wstring readme = install + L"\\readme.txt";
  WriteFile(install + L"\\game.exe");
  WriteFile(readme);
  MakeFolder(install + L"\\sub");
  // The table has a note row, so a note would show if any box were shown.
  WriteFile(install + L"\\UnInstall.csv", std::string(Table) + "UNINSTALL_END_KEPT,\"%s was kept.\",\"%s zůstal.\"\n");
  // Scratch keys under the machine hive, removed when the test ends.
  ScratchKeys keys{{{HkeyLocalMachine, L"Software\\UnInstallTests"}}};
  // A value under the key that the log names.
  SetText(HkeyLocalMachine, L"Software\\UnInstallTests\\Upgrade", L"MAIN", L"x");
  // The condition on readme.txt is read as game.exe in the install folder. Because game.exe is
  // there, readme.txt stays; the key and the sub folder are named too.
  WriteLog(log, L"Dunmere 2", {L"E:!game.exe:" + readme, L"K:Software\\UnInstallTests\\Upgrade", L"D:" + install + L"\\sub",
    L"F:" + log});
  fs::path before = fs::current_path();
  // The current folder becomes the install folder, so the bare log name in the arguments finds the
  // log there.
  fs::current_path(Local(install));
  // With leaveTo set, the fake moves the current folder there when a folder is removed, so the
  // conditions must not depend on the current folder.
  platform.removal.leaveTo = folder.Path();
  Run({L"#@#UnInstall.log", L"-upgrade"});
  // The current folder is put back before the checks, so nothing after this test runs inside its
  // scratch folder.
  fs::current_path(before);
  EXPECT_FALSE(Exists(install + L"\\sub"));
  EXPECT_TRUE(Exists(readme)) << "game.exe is still in the install folder";
  EXPECT_TRUE(KeyExists(HkeyLocalMachine, L"Software\\UnInstallTests\\Upgrade"));
  EXPECT_TRUE(platform.messages.empty()) << "no box: the new installation goes into the folder";
}

TEST_F(UninstallFlowTest, AnUpgradeNeverOffersToDeleteThePlayersData)
{
  WriteFile(install + L"\\profile.cfg", "SaveDir = \"Saves\";\n");
  MakeFolder(documents + L"\\Saves");
  WriteFile(documents + L"\\Saves\\a.sav", "saved");
  MakeFolder(folder / L"Local\\Dunmere");
  WriteFile(install + L"\\notes.txt");
  // Damaged too (its own line missing): what the removal would have said goes to the log only.
  std::vector<std::wstring> entries = {L"P:P:profile.cfg", L"P:E:SaveDir", L"P:M:" + install, L"P:A:Dunmere",
    L"F:" + install + L"\\profile.cfg"};
  // The whole log, and one without its own line. The second fails the run but still shows no box.
  for (bool damaged : {false, true})
  {
    SCOPED_TRACE(damaged ? "damaged" : "whole");
    WriteFile(install + L"\\profile.cfg", "SaveDir = \"Saves\";\n");
    std::vector<std::wstring> lines = entries;
    if (!damaged) lines.push_back(L"F:" + log);
    WriteLog(log, L"Dunmere 2", lines);
    platform.messages.clear();
    // Were a box shown, Yes would delete the data folders.
    platform.answers = {IdYes, IdYes};
    EXPECT_EQ(damaged ? ExitFailed : ExitSucceeded, Run({L"#@#" + log, L"-upgrade"}));
    EXPECT_TRUE(platform.messages.empty());
    std::string saved;
    // The save is still there with its content.
    EXPECT_TRUE(platform.ReadWholeFile((documents + L"\\Saves\\a.sav").c_str(), saved));
    EXPECT_EQ("saved", saved);
    EXPECT_TRUE(Exists(folder / L"Local\\Dunmere"));
    EXPECT_TRUE(Exists(install + L"\\notes.txt"));
    // The profile that the log names goes in both rounds.
    EXPECT_FALSE(Exists(install + L"\\profile.cfg"));
  }
}

namespace
{
/// A removal killed part-way: the cut that ends it.
struct Killed
{
};
} // namespace

TEST_F(UninstallFlowTest, ARemovalCutShortLeavesTheLogOfWhatIsLeftAndTheNextOneFinishesIt)
{
  // A real entry with this name under the Add/Remove Programs keys, so the test sees on the
  // registry when the entry goes.
  const std::wstring name = L"UnInstallTests Resume";
  const std::wstring entryKey = std::wstring(AddRemoveProgramsKeys) + name;
  ScratchKeys keys{{{HkeyLocalMachine, entryKey}}};
  const std::wstring data = install + L"\\data";
  const std::vector<std::wstring> files = {data + L"\\a.pak", data + L"\\b.pak", data + L"\\c.pak"};
  // As the setup program writes it; the removal runs from its temporary copy.
  const std::vector<std::wstring> entries = {L"D:" + install, L"D:" + data, L"F:" + files[0], L"F:" + files[1],
    L"F:" + files[2], L"F:" + install + L"\\UnInstall.csv", L"F:" + program, L"K:" + entryKey, L"F:" + log};
  std::wstring copy = temp + L"\\STP1.tmp";
  // Run as stage 2 from its copy, so the program and its table are among the lines.
  platform.moduleFileName = copy;
  // Four lines are replayed before the entry, the program that Add/Remove Programs starts, its
  // stringtable and the log: three files and the data folder.
  for (int killedAfter : {0, 1, 2, 4})
  {
    SCOPED_TRACE(killedAfter);
    // Each round starts from a fresh installation: folders, files, the entry and the log.
    MakeFolder(data);
    for (const std::wstring &file : files) WriteFile(file);
    WriteFile(program, "program");
    WriteFile(install + L"\\UnInstall.csv", Table);
    Registry().CreateKey(HkeyLocalMachine, entryKey.c_str());
    WriteLog(log, name.c_str(), entries);
    WriteFile(copy, "program");
    int cuts = 0;
    // The fake calls cutHook each time a done line is cut off the log. Throwing on the
    // killedAfter-th call ends the run right after that cut, and with 0 it never throws.
    platform.cutHook = [&] {
      if (++cuts == killedAfter) throw Killed();
    };
    platform.messages.clear();
    if (killedAfter > 0)
    {
      // The thrown Killed is caught like any exception, so the run ends with ExitFailed.
      EXPECT_EQ(ExitFailed, Run({L"#@#" + log}));
      ASSERT_TRUE(Exists(log)) << "the log of what is left stays";
      EXPECT_TRUE(KeyExists(HkeyLocalMachine, entryKey)) << "and so does the entry that starts the removal";
      UninstallLogFile left;
      // The log left must read as sound: no damage, a closing record, and one line fewer for each
      // cut.
      ASSERT_TRUE(ReadUninstallLogFile(platform, platform.FullPath(log.c_str()), left));
      EXPECT_FALSE(left.damage.Any());
      EXPECT_TRUE(left.finished) << "its closing record still matches what is left";
      EXPECT_EQ(entries.size() - static_cast<size_t>(killedAfter), left.entries.size()) << "each done line went";
      // Rest goes newest first (c.pak, b.pak, a.pak, then the data folder), so a.pak is gone only
      // from the third cut on.
      EXPECT_EQ(killedAfter < 3, Exists(files[0])) << "the newest lines go first";
      EXPECT_TRUE(Exists(program)) << "Add/Remove Programs can start the removal again";
    }
    // Without the hook the second run goes to the end.
    platform.cutHook = nullptr;
    platform.messages.clear();
    WriteFile(copy, "program");
    EXPECT_EQ(ExitSucceeded, Run({L"#@#" + log}));
    ASSERT_EQ(1u, platform.messages.size());
    EXPECT_EQ(name + L" was removed.", platform.messages[0].text);
    EXPECT_FALSE(Exists(install)) << "the folder went after its log";
    EXPECT_FALSE(KeyExists(HkeyLocalMachine, entryKey));
    // No rewrite is left beside the log.
    EXPECT_FALSE(Exists(log + L".new"));
  }
}

TEST_F(UninstallFlowTest, KilledAtItsLastLinesARemovalLeavesAnEntryThatFinishesItOrOneWhoseProgramIsGone)
{
  const std::wstring name = L"UnInstallTests Last Lines";
  const std::wstring entryKey = std::wstring(AddRemoveProgramsKeys) + name;
  ScratchKeys keys{{{HkeyLocalMachine, entryKey}}};
  const std::wstring game = install + L"\\game.exe", stringtable = install + L"\\UnInstall.csv";
  // As the setup program writes it: the entry's line before the log's own.
  const std::vector<std::wstring> entries = {L"D:" + install, L"F:" + game, L"F:" + stringtable, L"F:" + program,
    L"K:" + entryKey, L"F:" + log};
  const std::wstring copy = temp + L"\\STP1.tmp";
  struct Case
  {
    std::wstring point;  ///< the kill point
    bool programStays;   ///< the entry still starts a program
  } cases[] = {
    {L"#@#", true}, {L"F:" + log, true}, {L"F:" + stringtable, true}, {L"F:" + program, true},
    {L"D:" + install, false}, {L"K:" + entryKey, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(testing::Message() << Utf8(c.point));
    MakeFolder(install);
    WriteFile(game);
    WriteFile(program, "program");
    WriteFile(stringtable, Table);
    // The entry starts the installed program, as Add/Remove Programs would after a kill.
    SetText(HkeyLocalMachine, entryKey.c_str(), L"UninstallString", (L"\"" + program + L"\"").c_str());
    WriteLog(log, name.c_str(), entries);
    WriteFile(copy, "program");
    platform.moduleFileName = copy;
    // The fake calls killHook with a name for each point it passes, and the case's point throws.
    platform.killHook = [&](const std::wstring &point) {
      if (point == c.point) throw Killed();
    };
    platform.messages.clear();
    // Kill points up to the program's own line leave the program. Those at the folder's line and
    // at the entry's come after the program is gone.
    EXPECT_EQ(ExitFailed, Run({L"#@#" + log})) << "killed";
    platform.killHook = nullptr;
    // A lock left by the killed run is released, so the next run is not refused as busy.
    ReleaseGameLocks();
    EXPECT_TRUE(KeyExists(HkeyLocalMachine, entryKey)) << "the entry goes last";
    EXPECT_EQ(c.programStays, Exists(program));
    if (!c.programStays)
    {
      // What Windows offers to take off its list: nothing else is left but the folder that
      // held the program, empty, when the kill came before it.
      std::vector<RemovalFolderEntry> inside;
      // ListFolder fails when the folder is gone; otherwise the folder must be empty.
      EXPECT_FALSE(platform.removal.ListFolder(install.c_str(), inside) && !inside.empty());
      // Killed at the folder's line, the empty folder is still there. Killed at the entry's line,
      // it is gone too.
      EXPECT_EQ(c.point == L"D:" + install, Exists(install));
      // The entry is deleted by hand before the next case.
      DeleteRegistryTree(Registry(), HkeyLocalMachine, entryKey.c_str(), false);
      continue;
    }
    // Add/Remove Programs starts the program again: it asks, hands over and finishes.
    platform.messages.clear();
    platform.started.clear();
    // Add/Remove Programs starts the installed program with no arguments, which is stage 1.
    platform.moduleFileName = program;
    platform.answers = {IdYes};
    EXPECT_EQ(ExitSucceeded, Run({}));
    ASSERT_EQ(1u, platform.started.size());
    ASSERT_EQ(1u, platform.messages.size());
    EXPECT_EQ(L"Remove " + name + L"?", platform.messages[0].text);
    platform.messages.clear();
    WriteFile(copy, "program");
    platform.moduleFileName = copy;
    EXPECT_EQ(ExitSucceeded, Run({L"#@#" + log}));
    ASSERT_EQ(1u, platform.messages.size());
    EXPECT_EQ(name + L" was removed.", platform.messages[0].text);
    EXPECT_FALSE(Exists(install)) << "the folder went with the program";
    EXPECT_FALSE(KeyExists(HkeyLocalMachine, entryKey));
  }
  // An entry that names another program starts no removal here.
  MakeFolder(install);
  WriteFile(program, "program");
  // The entry names Other.exe, not this program.
  SetText(HkeyLocalMachine, entryKey.c_str(), L"UninstallString", (L"\"" + install + L"\\Other.exe\"").c_str());
  platform.moduleFileName = program;
  platform.messages.clear();
  // The last case removed the log, so stage 1 refuses and removes nothing.
  EXPECT_EQ(ExitRefused, Run({}));
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Cannot find " + log + L".", platform.messages[0].text);
  EXPECT_TRUE(Exists(program));
}

TEST_F(UninstallFlowTest, ALogThatIsGoneWithoutTheRemovalsMarkIsMissingAndNothingGoes)
{
  const std::wstring name = L"UnInstallTests Log Gone";
  const std::wstring entryKey = std::wstring(AddRemoveProgramsKeys) + name;
  ScratchKeys keys{{{HkeyLocalMachine, entryKey}}};
  const std::wstring game = install + L"\\game.exe", stringtable = install + L"\\UnInstall.csv";
  const std::wstring copy = temp + L"\\STP1.tmp";
  // The removal's mark: the log's path with ".gone" added.
  const std::wstring mark = log + L".gone";
  auto installGame = [&] {
    MakeFolder(install);
    WriteFile(game);
    WriteFile(program, "program");
    WriteFile(stringtable, Table);
    SetText(HkeyLocalMachine, entryKey.c_str(), L"UninstallString", (L"\"" + program + L"\"").c_str());
  };
  // A cleaning tool took the log: either stage says it is missing and leaves everything.
  installGame();
  platform.answers = {IdYes};
  // Stage 1 with the log gone is refused before asking, even with Yes queued.
  platform.moduleFileName = program;
  EXPECT_EQ(ExitRefused, Run({}));
  ASSERT_EQ(1u, platform.messages.size()) << "no question";
  EXPECT_EQ(L"Cannot find " + log + L".", platform.messages[0].text);
  EXPECT_TRUE(platform.started.empty());
  platform.messages.clear();
  WriteFile(copy, "program");
  platform.moduleFileName = copy;
  // Stage 2 refuses too, and names the log by its full path.
  EXPECT_EQ(ExitRefused, Run({L"#@#" + log}));
  ASSERT_EQ(1u, platform.messages.size());
  std::wstring full = platform.FullPath(log.c_str()).Str();
  // Only whether the box names the full path is checked; the reason after it is not.
  EXPECT_NE(std::wstring::npos, platform.messages[0].text.find(L"Cannot find " + full)) << Utf8(platform.messages[0].text);
  for (const std::wstring &file : {game, program, stringtable}) EXPECT_TRUE(Exists(file)) << Utf8(file);
  EXPECT_TRUE(KeyExists(HkeyLocalMachine, entryKey)) << "the game is still listed";

  // A mark planted beside a deleted log takes no more than the program's own files and the entry.
  WriteFile(mark, "F:" + Utf8(game) + "\r\n");
  platform.messages.clear();
  // The mark names game.exe, yet only the program, its stringtable, the mark and the entry go;
  // game.exe stays.
  EXPECT_EQ(ExitSucceeded, Run({L"#@#" + log}));
  EXPECT_TRUE(Exists(game));
  for (const std::wstring &file : {program, stringtable, mark}) EXPECT_FALSE(Exists(file)) << Utf8(file);
  EXPECT_FALSE(KeyExists(HkeyLocalMachine, entryKey));
}

TEST_F(UninstallFlowTest, ALogThatOthersCanChangeIsTakenAtItsWordOnlyInsideTheInstallFolder)
{
  const std::wstring name = L"UnInstallTests Guarded";
  const std::wstring entryKey = std::wstring(AddRemoveProgramsKeys) + name;
  const std::wstring otherEntry = std::wstring(AddRemoveProgramsKeys) + L"UnInstallTests Other";
  const std::wstring planted = L"Software\\UnInstallTests\\Planted";
  // Scratch keys: this game's entry, another program's entry, and a planted key.
  ScratchKeys keys{{{HkeyLocalMachine, entryKey}, {HkeyLocalMachine, otherEntry}, {HkeyLocalMachine, planted}}};
  const std::wstring game = install + L"\\game.exe", save = documents + L"\\Saves\\slot1.sav";
  // stepUp reaches beside.txt through ".." from the install folder.
  const std::wstring beside = folder / L"beside.txt", stepUp = install + L"\\..\\beside.txt";
  // link is a folder link inside the install folder to Documents\Saves, so slot2.sav is reached
  // through it.
  const std::wstring link = install + L"\\saves", behindLink = documents + L"\\Saves\\slot2.sav";
  // Three lines planted among the installation's: a save in Documents with its folder and a key.
  const std::vector<std::wstring> entries = {L"D:" + install, L"F:" + game, L"D:" + documents + L"\\Saves",
    L"F:" + save, L"K:" + planted, L"F:" + stepUp, L"F:" + link + L"\\slot2.sav", L"E:!none:" + beside,
    L"K:" + otherEntry, L"P:P:profile.cfg", L"F:" + install + L"\\UnInstall.csv", L"F:" + program, L"K:" + entryKey,
    L"F:" + log};
  // Each case sets how the fake reports the log's access list, and guarded is whether the log is
  // then taken at its word outside the install folder. In these cases that happens when the list
  // reads with the administrators as owner under enforced lists, or when lists are not enforced.
  struct Case
  {
    const char *name;
    bool readable;
    const char *owner;
    bool enforced;
    bool guarded;
  } cases[] = {
    {"owned by a user", true, "S-1-5-21-1-2-3-1000", true, false},
    {"a list that cannot be read", false, AdministratorsSid, true, false},
    {"as the setup program writes it", true, AdministratorsSid, true, true},
    {"on a system whose lists say nothing", true, "S-1-5-21-1-2-3-1000", false, true},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    MakeFolder(install);
    MakeFolder(documents + L"\\Saves");
    for (const std::wstring &file : {game, save, beside, behindLink}) WriteFile(file);
    WriteFile(program, "program");
    std::error_code error;
    // Making the link can fail where links are not allowed, and linked records whether it was
    // made.
    fs::create_directory_symlink(Local(documents + L"\\Saves"), Local(link), error);
    bool linked = !error;
    SetText(HkeyLocalMachine, entryKey.c_str(), L"UninstallString", (L"\"" + program + L"\"").c_str());
    SetText(HkeyLocalMachine, otherEntry.c_str(), L"UninstallString", L"C:\\Other\\UnInstall.exe");
    Registry().CreateKey(HkeyLocalMachine, planted.c_str());
    WriteLog(log, name.c_str(), entries);
    const std::wstring copy = temp + L"\\STP1.tmp";
    WriteFile(copy, "program");
    platform.moduleFileName = copy;
    platform.accessListReadable = c.readable;
    platform.accessList.owner = c.owner;
    platform.enforcesAccessLists = c.enforced;
    platform.messages.clear();

    // A file left behind a link makes the removal incomplete.
    EXPECT_EQ(c.guarded && !linked ? ExitSucceeded : ExitFailed, Run({L"#@#" + log}));
    EXPECT_FALSE(Exists(game)) << "what it names inside the install folder goes";
    EXPECT_FALSE(Exists(program));
    EXPECT_FALSE(KeyExists(HkeyLocalMachine, entryKey)) << "the entry that starts this program goes";
    // An unguarded log fails the run, and so does a file left behind the link. Only a guarded log
    // with no link ends with ExitSucceeded.
    EXPECT_EQ(c.guarded, !Exists(save)) << "the save in Documents";
    EXPECT_EQ(c.guarded, !KeyExists(HkeyLocalMachine, planted));
    EXPECT_EQ(c.guarded, !KeyExists(HkeyLocalMachine, otherEntry)) << "another program's entry";
    EXPECT_EQ(c.guarded, !Exists(beside)) << "a file beside the install folder";
    ASSERT_EQ(1u, platform.messages.size());
    // An unguarded log is reported in the box as damaged.
    EXPECT_EQ(!c.guarded, platform.messages[0].text.find(L"the log was damaged") != std::wstring::npos)
      << Utf8(platform.messages[0].text);
    if (linked)
    {
      EXPECT_TRUE(Exists(behindLink)) << "a file reached through a link in the install folder, whatever the log";
      EXPECT_NE(std::wstring::npos, platform.messages[0].text.find(link + L"\\slot2.sav")) << "listed as left";
    }
    // The link and the saves are removed before the next case.
    fs::remove(Local(link), error);
    fs::remove_all(Local(documents + L"\\Saves"), error);
  }
}

TEST_F(UninstallFlowTest, ALogThatDoesNotVerifyIsTakenAtItsWordOnlyInsideTheInstallFolder)
{
  const std::wstring name = L"UnInstallTests Unverified";
  const std::wstring entryKey = std::wstring(AddRemoveProgramsKeys) + name;
  const std::wstring planted = L"Software\\UnInstallTests\\Planted";
  ScratchKeys keys{{{HkeyLocalMachine, entryKey}, {HkeyLocalMachine, planted}}};
  const std::wstring game = install + L"\\game.exe", save = documents + L"\\slot1.sav";
  const std::wstring stringtable = install + L"\\UnInstall.csv";
  // Two lines planted among the installation's, where the lists say nothing of who wrote them.
  const std::vector<std::wstring> before = {L"D:" + install, L"F:" + game}, plantedLines = {L"F:" + save, L"K:" + planted},
                                  after = {L"F:" + stringtable, L"F:" + program, L"K:" + entryKey, L"F:" + log};
  enum class Record
  {
    Matching,
    NotMatching, ///< the record of the lines without the planted ones
    None,        ///< an interrupted installation's log, or one whose record was cut off
  };
  struct Case
  {
    const char *name;
    Record record;
    const wchar_t *box;
  } cases[] = {
    {"a record that matches", Record::Matching, L" was removed."},
    {"a record that does not match", Record::NotMatching, L"the log was damaged"},
    {"no record", Record::None, L"did not finish"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    MakeFolder(install);
    for (const std::wstring &file : {game, save}) WriteFile(file);
    WriteFile(program, "program");
    WriteFile(stringtable, Table);
    SetText(HkeyLocalMachine, entryKey.c_str(), L"UninstallString", (L"\"" + program + L"\"").c_str());
    Registry().CreateKey(HkeyLocalMachine, planted.c_str());
    // lines is the log with the planted lines; unplanted is the same log without them.
    std::string lines, unplanted;
    AppendUtf8Line(lines, name.c_str());
    unplanted = lines;
    for (const std::vector<std::wstring> *group : {&before, &plantedLines, &after})
      for (const std::wstring &line : *group)
      {
        AppendUtf8Line(lines, line.c_str());
        if (group != &plantedLines) AppendUtf8Line(unplanted, line.c_str());
      }
    // Where unplanted's record begins, so that record alone can be taken.
    size_t unplantedSize = unplanted.size();
    AppendClosingRecord(unplanted);
    if (c.record == Record::Matching) AppendClosingRecord(lines);
    // The planted log gets the record of the lines without the planted ones.
    if (c.record == Record::NotMatching) lines += unplanted.substr(unplantedSize);
    // With Record::None no record is added.
    WriteFile(log, lines);
    const std::wstring copy = temp + L"\\STP1.tmp";
    WriteFile(copy, "program");
    platform.moduleFileName = copy;
    platform.messages.clear();

    // Only a matching record lets the run succeed and take the planted lines. Without one, the
    // lines inside the install folder still go.
    EXPECT_EQ(c.record == Record::Matching ? ExitSucceeded : ExitFailed, Run({L"#@#" + log}));
    EXPECT_FALSE(Exists(game)) << "what it names inside the install folder goes";
    // The install folder is gone in every case.
    EXPECT_FALSE(Exists(install));
    EXPECT_FALSE(KeyExists(HkeyLocalMachine, entryKey)) << "the entry that starts this program goes";
    EXPECT_EQ(c.record == Record::Matching, !Exists(save)) << "the save in Documents";
    EXPECT_EQ(c.record == Record::Matching, !KeyExists(HkeyLocalMachine, planted));
    ASSERT_EQ(1u, platform.messages.size());
    EXPECT_NE(std::wstring::npos, platform.messages[0].text.find(c.box)) << Utf8(platform.messages[0].text);
  }
}

TEST_F(UninstallFlowTest, ADamagedLogIsReportedNeverCalledASuccess)
{
  const std::wstring game = install + L"\\game.exe";
  const std::wstring stringtable = install + L"\\UnInstall.csv";
  // The game and the uninstall program's own files, as the sample installs them.
  const std::string name = "Dunmere 2\r\n", ownLine = "F:" + Utf8(log) + "\r\n",
                    gameLine = "F:" + Utf8(game) + "\r\nF:" + Utf8(program) + "\r\nF:" + Utf8(stringtable) + "\r\n";
  // "@" stands for the log's path as the stage names it: the first one as it finds it beside
  // itself, the second one made full.
  const std::wstring damaged = L"Dunmere 2 was removed as far as its uninstall log names it, but the log was damaged (@): "
                               L"parts of Dunmere 2 that it no longer names may still be there.";
  // The start of the box when nothing in the log is taken.
  const std::wstring untrusted = L"The uninstall log @ is damaged: nothing in it can be trusted, so nothing of ";
  const std::wstring interrupted = L"Dunmere 2 was removed as far as its uninstall log names it, but the installation that "
                                   L"wrote the log did not finish (@): parts of Dunmere 2 that it does not name may still be there.";
  // Returns the bytes with their closing record appended.
  auto closed = [](std::string bytes) {
    AppendClosingRecord(bytes);
    return bytes;
  };
  // A sound log: the name, the game's and the program's lines, the log's own line, and the closing
  // record.
  const std::string whole = closed(name + gameLine + ownLine);
  std::string randomTail;
  // 600 bytes from a fixed formula, the same on every run.
  for (int i = 0; i < 600; ++i) randomTail += static_cast<char>((i * 151 + 7) % 256);
  // Puts the path in place of the first '@'; text without one is returned as it is.
  auto filled = [](std::wstring text, const std::wstring &path) {
    size_t at = text.find(L'@');
    return at == std::wstring::npos ? text : text.replace(at, 1, path);
  };
  // For each kind of damage: the bytes, the exit code and box expected, and whether the game file
  // goes.
  struct Case
  {
    const char *name;
    std::string bytes;
    int exitCode;
    std::wstring text; ///< the last box, or how it begins
    bool gameRemoved;
  } cases[] = {
    {"emptied", "", ExitRefused, untrusted + L"Unknown Application was removed.", false},
    {"zero-filled", std::string(600, '\0'), ExitRefused, untrusted + L"Unknown Application was removed.", false},
    {"zero-filled after its name", name + std::string(600, '\0'), ExitRefused, untrusted + L"Dunmere 2 was removed.", false},
    {"its name alone", name, ExitRefused, untrusted + L"Dunmere 2 was removed.", false},
    {"a last line cut short", whole + "F:C:\\Ga", ExitFailed, damaged, true},
    {"NUL bytes in a line", closed(name + gameLine + std::string("F:\0\0\0\r\n", 7) + ownLine), ExitFailed, damaged, true},
    {"its last lines lost, its own among them", name + gameLine, ExitFailed, damaged, true},
    {"its last lines lost at a line end", name + gameLine + ownLine, ExitFailed, interrupted, true},
    {"an interrupted installation's", name + ownLine + gameLine, ExitFailed, interrupted, true},
    {"lines reordered", name + ownLine + gameLine + whole.substr(name.size() + gameLine.size() + ownLine.size()), ExitFailed,
      damaged, true},
    {"a line that is no entry", closed(name + gameLine + "garbage\r\n" + ownLine), ExitFailed, damaged, true},
    {"a char torn in an F line", closed(name + gameLine + "F:C:\\G\xE6\xB8\r\n" + ownLine), ExitFailed, damaged, true},
    {"random bytes after a name", name + randomTail, ExitRefused, untrusted + L"Dunmere 2 was removed.", false},
    {"a name that is no text", closed("Dun\x01mere\r\n" + gameLine + ownLine), ExitRefused,
      untrusted + L"Unknown Application was removed.", false},
    {"larger than any log", whole + std::string(MaxLogFileBytes, '\n'), ExitRefused,
      untrusted + L"Unknown Application was removed.", false},
    {"sound", whole, ExitSucceeded, L"Dunmere 2 was removed.", true},
  };
  std::wstring copy = temp + L"\\STP1.tmp";
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each round runs stage 1 first. stageOne decides whether stage 2 follows in the same round.
    for (bool stageOne : {true, false})
    {
      WriteFile(game);
      WriteFile(program, "program");
      WriteFile(stringtable, Table);
      WriteFile(log, c.bytes);
      // A leftover .new file beside the log, as a killed rewrite leaves one.
      WriteFile(log + L".new", "a run killed while writing the log");
      platform.messages.clear();
      platform.started.clear();
      platform.answers = {IdYes};
      platform.moduleFileName = program;
      // Stage 1 from the installed program, with Yes queued.
      int exitCode = Run({});
      if (c.exitCode == ExitRefused)
      {
        EXPECT_EQ(ExitRefused, exitCode);
        // A refused log gets its box before any question.
        ASSERT_EQ(1u, platform.messages.size()) << "no question";
        EXPECT_EQ(filled(c.text, log), platform.messages[0].text);
        EXPECT_EQ(MbOk | MbIconError, platform.messages[0].flags);
      }
      else
        EXPECT_EQ(1u, platform.started.size()) << "what the log names can be removed: stage 1 hands over";
      // A log that stage 1 hands over is run through stage 2 only in the second round. A refused
      // one is tried in stage 2 both times.
      if (stageOne && c.exitCode != ExitRefused) continue;
      // The second stage started directly, as the setup program's upgrade or a tool does.
      platform.messages.clear();
      WriteFile(copy, "program");
      platform.moduleFileName = copy;
      EXPECT_EQ(c.exitCode, Run({L"#@#" + log}));
      ASSERT_EQ(1u, platform.messages.size());
      // Stage 2 names the log made full.
      EXPECT_EQ(filled(c.text, platform.FullPath(log.c_str()).Str()), platform.messages[0].text);
      EXPECT_EQ(c.gameRemoved, !Exists(game));
      // A replayed log goes, and its .new file with it. A refused one stays with both.
      EXPECT_EQ(c.exitCode == ExitRefused, Exists(log)) << "a log that was replayed goes";
      EXPECT_EQ(c.exitCode == ExitRefused, Exists(log + L".new")) << "and its .new file with it";
    }
  }
}

TEST_F(UninstallFlowTest, WhileAnotherProgramChangesTheGameNothingIsTouched)
{
  WriteFile(install + L"\\game.exe");
  // Each holder of the game lock and the box it leads to.
  struct
  {
    GameLockHolder holder;
    std::wstring text;
  } cases[] = {
    {GameLockHolder::Setup, L"The setup program of Dunmere 2 is running. Wait until it has ended, then remove Dunmere 2 again."},
    {GameLockHolder::Uninstall, L"Dunmere 2 is being removed already."},
    {GameLockHolder::Unknown,
      L"Another setup or removal of Dunmere 2 is running. Wait until it has ended, then remove Dunmere 2 again."},
    {GameLockHolder::Refused,
      L"Another setup or removal of Dunmere 2 is running. Wait until it has ended, then remove Dunmere 2 again."},
  };
  for (const auto &c : cases)
  {
    WriteLog(log, L"Dunmere 2", {L"D:" + install, L"F:" + install + L"\\game.exe", L"F:" + log});
    // Another holder is made to hold the lock for the game's name.
    HoldGameLockElsewhere(CStringW(L"Dunmere 2"), c.holder);
    // Both stages are tried: with no arguments, and with the log given.
    for (std::vector<std::wstring> args : {std::vector<std::wstring>{}, {L"#@#" + log}})
    {
      platform.messages.clear();
      platform.answers = {IdYes};
      // ExitBusy comes before any question: nothing is started or removed.
      EXPECT_EQ(ExitBusy, Run(args));
      ASSERT_EQ(1u, platform.messages.size()) << "no question";
      EXPECT_EQ(c.text, platform.messages[0].text);
      EXPECT_TRUE(platform.started.empty());
      EXPECT_TRUE(Exists(install + L"\\game.exe"));
      EXPECT_TRUE(Exists(log));
    }
  }
  // The upgrade's removal runs while its setup program holds the lock.
  HoldGameLockElsewhere(CStringW(L"Dunmere 2"), GameLockHolder::Setup);
  platform.messages.clear();
  // The upgrade's removal goes ahead while the lock is held by Setup.
  EXPECT_EQ(ExitSucceeded, Run({L"#@#" + log, L"-upgrade"}));
  EXPECT_FALSE(Exists(install + L"\\game.exe"));
  // None lets go of the lock for later tests.
  HoldGameLockElsewhere(CStringW(L"Dunmere 2"), GameLockHolder::None);
}

TEST_F(UninstallFlowTest, ALogReachedThroughAnotherSpellingOfItsFolderIsWhole)
{
  // As a program started through another drive letter or a short name sees its folder.
  std::wstring other = folder / L"Other";
  std::error_code error;
  // other is a folder link to the install folder, and the log is given through it.
  fs::create_directory_symlink(Local(install), Local(other), error);
  if (error) GTEST_SKIP() << "no folder links here: " << error.message();
  WriteFile(install + L"\\game.exe");
  WriteLog(log, L"Dunmere 2", {L"D:" + install, L"F:" + install + L"\\game.exe", L"F:" + program,
    L"F:" + install + L"\\UnInstall.csv", L"F:" + log});
  std::wstring copy = temp + L"\\STP1.tmp";
  WriteFile(copy, "program");
  platform.moduleFileName = copy;
  // The log names itself under the install folder's spelling but is given under other's.
  EXPECT_EQ(ExitSucceeded, Run({L"#@#" + other + L"\\UnInstall.log"}));
  ASSERT_EQ(1u, platform.messages.size());
  EXPECT_EQ(L"Dunmere 2 was removed.", platform.messages[0].text) << "not damaged: it lists itself";
  EXPECT_FALSE(Exists(install)) << "the log went before the folder that holds it";
  fs::remove(Local(other), error);
}

TEST_F(UninstallFlowTest, AKeyIsOnTheDiscGoneBeforeItsLineIsCutOffTheLog)
{
  const std::wstring name = L"UnInstallTests Flush";
  const std::wstring key = L"Software\\UnInstallTests Flush";
  ScratchKeys keys{{{HkeyLocalMachine, key}}};
  Registry().CreateKey(HkeyLocalMachine, key.c_str());
  const std::wstring a = install + L"\\a.pak", b = install + L"\\b.pak";
  WriteFile(a);
  WriteFile(b);
  WriteLog(log, name.c_str(), {L"D:" + install, L"F:" + a, L"K:" + key, L"F:" + b, L"F:" + program, L"F:" + log});
  std::wstring copy = temp + L"\\STP1.tmp";
  WriteFile(copy, "program");
  platform.moduleFileName = copy;
  std::vector<int> flushesAtCuts;
  // Records the registry flush count at each cut.
  platform.cutHook = [&] { flushesAtCuts.push_back(platform.registryFlushes); };
  EXPECT_EQ(ExitSucceeded, Run({L"#@#" + log}));
  // The cuts come in the order b.pak, key, a.pak. A flush comes after the key is deleted and
  // before its cut, so its cut sees 1 while b.pak's saw 0.
  EXPECT_EQ((std::vector<int>{0, 1, 1}), flushesAtCuts) << "b.pak's cut, the key's, a.pak's";
  EXPECT_EQ(2, platform.registryFlushes) << "and once more before the log goes";
  EXPECT_FALSE(KeyExists(HkeyLocalMachine, key));
}

TEST_F(UninstallFlowTest, TheKeptFolderNoteNamesOnlyWhatTheInstallationDidNotMake)
{
  const std::string table =
    std::string(Table) + "UNINSTALL_END_KEPT,\"%s was kept: it holds files not installed with %0.\",\"%s zůstal.\"\n";
  std::wstring copy = temp + L"\\STP1.tmp";
  platform.moduleFileName = copy;
  // A file its condition keeps, in a folder the installation made: both named by the log.
  const std::wstring sub = install + L"\\sub", kept = sub + L"\\kept.dat";
  for (bool notes : {false, true})
  {
    SCOPED_TRACE(notes);
    WriteFile(copy, "program");
    WriteFile(install + L"\\UnInstall.csv", table);
    WriteFile(program, "program");
    MakeFolder(sub);
    WriteFile(kept);
    if (notes) WriteFile(sub + L"\\notes.txt", "my notes");
    // The E line's condition keeps kept.dat, so sub stays although the log names both.
    WriteLog(log, L"Dunmere 2", {L"D:" + install, L"D:" + sub, L"E:missing.txt:" + kept, L"F:" + program,
      L"F:" + install + L"\\UnInstall.csv", L"F:" + log});
    platform.messages.clear();
    EXPECT_EQ(ExitSucceeded, Run({L"#@#" + log}));
    ASSERT_EQ(1u, platform.messages.size());
    std::wstring note = FolderOfPath(platform.FullPath(log.c_str())).Str() + L" was kept: it holds files not installed with Dunmere 2.";
    // Only the player's notes bring the note, and it names the install folder even though the
    // notes lie in sub. kept.dat, which the log names, brings none.
    EXPECT_EQ(notes ? L"Dunmere 2 was removed.\n\n" + note : std::wstring(L"Dunmere 2 was removed."), platform.messages[0].text);
    EXPECT_TRUE(Exists(kept)) << "its condition keeps it";
    std::error_code error;
    fs::remove_all(Local(install), error);
    MakeFolder(install);
  }
}
