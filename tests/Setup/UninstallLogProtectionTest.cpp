// The access list of the uninstall logs: every file that takes a log's name is made new with the
// one that only administrators and the system can change (ReplaceWholeFile), so that no moment
// leaves a log that others may have written (the uninstall program then trusts it only inside
// the folder); lines are appended only to that file.
#include <gtest/gtest.h>

#include <vector>

#include "Setup/Common/uninstallLog.hpp"
#include "tests/Setup/installRecordSupport.hpp"

namespace
{
class UninstallLogProtectionTest : public InstallRecordFixture
{
protected:
  UninstallLogProtectionTest() : InstallRecordFixture("logProtection")
  {
    DeclareLog(L"UnInstall.log", L"Game");
    setup._installFolder = Path(L"install\\Game");
  }
};
} // namespace

TEST_F(UninstallLogProtectionTest, EveryFileThatTakesALogsNameIsMadeNewProtected)
{
  const CStringW log = Path(L"install\\Game\\UnInstall.log");
  setup.BeginLogJournal();
  setup.AddLogEntry(L"UnInstall.log", LogKindFolder, Path(L"install\\Game"));
  MakeFolder(L"install\\Game");
  setup.SyncLogJournals();
  ASSERT_TRUE(Exists(L"install\\Game\\UnInstall.log"));
  EXPECT_EQ(std::vector<CStringW>{log}, platform.replacedWhole) << "the journal's first file";
  EXPECT_TRUE(platform.appends.empty());
  setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\Game\\a.txt"));
  EXPECT_EQ(1u, platform.replacedWhole.size()) << "a line appended keeps the file and its list";
  EXPECT_EQ(1u, platform.appends.size());
  setup.WriteUninstallLogs();
  EXPECT_EQ((std::vector<CStringW>{log, log}), platform.replacedWhole) << "the finished log";
}
