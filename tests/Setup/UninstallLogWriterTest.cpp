// Recording and writing the uninstall logs: the entries, the links between logs and the bytes
// of the files.
#include <gtest/gtest.h>

#include "Es/Strings/rString.hpp"
#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "tests/Setup/installRecordSupport.hpp"

namespace
{
class UninstallLogWriterTest : public InstallRecordFixture
{
protected:
  UninstallLogWriterTest() : InstallRecordFixture("logWriter") {}
};
} // namespace

// The name and every line are written in UTF-8 and end with CR LF. An exact repeat of a line is
// written once, but "A.TXT" differs from "a.txt" only in case and still gets its own line. The
// log's own path comes last.
TEST_F(UninstallLogWriterTest, TheFileHoldsTheNameAndEveryEntryOnceInUtf8WithCrLf)
{
  DeclareLog(L"UnInstall.log", L"D\u00fcnmere 2");
  setup.AddLogEntry(L"UnInstall.log", 'D', Path(L"install"));
  setup.AddLogEntry(L"UnInstall.log", 'F', Path(L"install\\a.txt"));
  setup.AddLogEntry(L"UnInstall.log", 'K', L"Software\\Kestrava Interactive\\Dunmere 2");
  setup.AddLogEntry(L"UnInstall.log", 'F', Path(L"install\\a.txt"));
  setup.AddLogEntry(L"UnInstall.log", 'F', Path(L"install\\A.TXT"));
  setup.AddLogEntry(L"UnInstall.log", 'F', Path(L"install\\\u6e38\u620f.txt"));
  // Other.log was never declared, so its b.txt line appears in no file that is checked here.
  setup.AddLogEntry(L"Other.log", 'F', Path(L"install\\b.txt"));

  setup.WriteUninstallLogs();

  std::string expected = "D\xC3\xBCnmere 2\r\n"
                         "D:" + Utf8Path(L"install") + "\r\n"
                         "F:" + Utf8Path(L"install\\a.txt") + "\r\n"
                         "K:Software\\Kestrava Interactive\\Dunmere 2\r\n"
                         "F:" + Utf8Path(L"install\\A.TXT") + "\r\n"
                         "F:" + Utf8Path(L"install\\") + "\xE6\xB8\xB8\xE6\x88\x8F.txt\r\n"
                         "F:" + Utf8Path(L"install\\UnInstall.log") + "\r\n";
  EXPECT_EQ(ReadBytes(L"install\\UnInstall.log"), Closed(expected));
  EXPECT_EQ(setup._result, ResultOK);
  EXPECT_TRUE(platform.boxes.empty());
}

// A log that has no entries still holds its name and one line with its own path.
TEST_F(UninstallLogWriterTest, ALogWithoutEntriesListsItself)
{
  DeclareLog(L"Tools.log", L"Tools");
  setup._installFolder = Path(L"install\\");
  setup.WriteUninstallLogs();
  EXPECT_EQ(ReadBytes(L"install\\Tools.log"), Closed("Tools\r\nF:" + Utf8Path(L"install\\Tools.log") + "\r\n"));
}

TEST_F(UninstallLogWriterTest, ALogNamedWithALeadingBackslashLiesInTheInstallFolder)
{
  // The uninstall program named "\\UnInstall.exe" (for an Add/Remove Programs entry that puts
  // the install folder in front) gives the log name "\\UnInstall.log".
  DeclareLog(L"\\UnInstall.log", L"Game");
  // The log name's leading backslash and the folder's trailing one make a single separator, so the
  // file lands at install\UnInstall.log.
  setup._installFolder = Path(L"install\\");
  setup.WriteUninstallLogs();
  EXPECT_EQ(ReadBytes(L"install\\UnInstall.log"), Closed("Game\r\nF:" + Utf8Path(L"install\\UnInstall.log") + "\r\n"));
}

// Second is declared while First is open, so First lists Second's file. Second was declared after
// First and does not list it.
TEST_F(UninstallLogWriterTest, ALogDeclaredWhileAnotherIsOpenIsListedInBoth)
{
  DeclareLog(L"First.log", L"First");
  DeclareLog(L"Second.log", L"Second");
  setup.WriteUninstallLogs();
  EXPECT_EQ(ReadBytes(L"install\\First.log"),
    Closed("First\r\nF:" + Utf8Path(L"install\\First.log") + "\r\nF:" + Utf8Path(L"install\\Second.log") + "\r\n"));
  EXPECT_EQ(ReadBytes(L"install\\Second.log"), Closed("Second\r\nF:" + Utf8Path(L"install\\Second.log") + "\r\n"));
}

TEST_F(UninstallLogWriterTest, AFailedWriteIsAnErrorOfTheInstallation)
{
  {
    // This one-entry string table gives the error box the text "Cannot write %1.", with the path
    // filling %1.
    std::ofstream table("logWriter.csv", std::ios::binary);
    table << "LANGUAGE,English\nSETUP_STR_ERR_FILE_WRITE,Cannot write %1.\n";
  }
  GCurrentLanguage = "English";
  ASSERT_TRUE(LoadStringtable("global", "logWriter.csv", 0.0f, true, nullptr));
  DeclareLog(L"First.log", L"First");
  // Clearing the open logs before Second is declared keeps Second out of First. First therefore
  // holds the single entry counted below.
  setup._currentLogs.clear();
  DeclareLog(L"Second.log", L"Second");
  // The folder "missing" does not exist, so the first write fails.
  setup._installFolder = Path(L"missing");

  setup.WriteUninstallLogs();

  ASSERT_EQ(platform.boxes.size(), 1u);
  // The system's reason follows the path (its text is the system's own).
  std::wstring prefix = (L"Cannot write " + Path(L"missing\\First.log") + L": ").Str(), text = platform.boxes[0].text.Str();
  EXPECT_EQ(0u, text.rfind(prefix, 0)) << WideToUtf8(text.c_str()).Data();
  // The message must be longer than the prefix plus one character, so a reason really follows the
  // colon.
  EXPECT_GT(text.size(), prefix.size() + 1);
  EXPECT_EQ(platform.boxes[0].type, static_cast<unsigned>(MbIconError));
  EXPECT_EQ(setup._result, ResultError);
  // The entries stay in memory for the rollback, and later logs are not tried.
  EXPECT_EQ(setup._logs[0]->_entries.size(), 1u);
  // The failed First stops the loop, so Second is never written.
  EXPECT_FALSE(Exists(L"missing\\Second.log"));
}

TEST_F(UninstallLogWriterTest, ALogWrittenAgainStaysWholeWhenTheNewOneCannotTakeItsPlace)
{
  DeclareLog(L"UnInstall.log", L"Game");
  setup.AddLogEntry(L"UnInstall.log", 'F', Path(L"install\\a.txt"));
  setup.WriteUninstallLogs();
  std::string before = ReadBytes(L"install\\UnInstall.log");
  ASSERT_FALSE(before.empty());

  // A finish action adds a shortcut and writes the logs again; the new file cannot replace the old.
  setup.AddLogEntry(L"UnInstall.log", 'F', Path(L"desktop\\Game.lnk"));
  // With the replacement refused, the earlier file must stay byte for byte, the ".new" file must
  // be gone, and the result must become ResultError.
  platform.integration.replaceWorks = false;
  setup.WriteUninstallLogs();

  EXPECT_EQ(ReadBytes(L"install\\UnInstall.log"), before);
  EXPECT_FALSE(Exists(L"install\\UnInstall.log.new")) << "the new file does not stay beside the log";
  EXPECT_EQ(setup._result, ResultError);

  platform.integration.replaceWorks = true;
  // The result is reset so that the retry starts clean. With replacement working again, the same
  // entries reach the file, including the desktop line.
  setup._result = ResultOK;
  setup.WriteUninstallLogs();
  EXPECT_NE(ReadBytes(L"install\\UnInstall.log").find("desktop"), std::string::npos);
  EXPECT_FALSE(Exists(L"install\\UnInstall.log.new"));
}
