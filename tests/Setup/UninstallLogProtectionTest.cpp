// The access list of the uninstall logs: every file that takes a log's name is given the one
// that only administrators and the system can change first, so that no moment leaves a log
// that others may have written (the uninstall program then trusts it only inside the folder).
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

TEST_F(UninstallLogProtectionTest, EveryFileThatTakesALogsNameIsProtectedBeforeIt)
{
  const CStringW fresh = Path(L"install\\Game\\UnInstall.log.new");
  setup.BeginLogJournal();
  setup.AddLogEntry(L"UnInstall.log", LogKindFolder, Path(L"install\\Game"));
  MakeFolder(L"install\\Game");
  setup.SyncLogJournals();
  ASSERT_TRUE(Exists(L"install\\Game\\UnInstall.log"));
  EXPECT_EQ(std::vector<CStringW>{fresh}, platform.integration.protectedFiles) << "the journal's first file";
  setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\Game\\a.txt"));
  EXPECT_EQ(1u, platform.integration.protectedFiles.size()) << "a line appended keeps the file and its list";
  setup.WriteUninstallLogs();
  EXPECT_EQ((std::vector<CStringW>{fresh, fresh}), platform.integration.protectedFiles) << "the finished log";
}
