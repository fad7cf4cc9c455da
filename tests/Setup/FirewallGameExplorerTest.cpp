// Firewall exceptions and the Game Explorer registration: what is asked of the system, what is
// recorded for the uninstall program, and a failed registration failing the installation.
#include <gtest/gtest.h>

#include "Setup/Common/removalActions.hpp"
#include "tests/Setup/installRecordSupport.hpp"

namespace
{
// Each test starts with C:\Games\X as the install folder and UnInstall.log declared as a log and
// listed among the system logs; Entries reads the first log in _logs, so the tests see it only if
// the constructor's log is that first one.
class FirewallGameExplorerTest : public InstallRecordFixture
{
protected:
  FirewallGameExplorerTest() : InstallRecordFixture("firewallGameExplorer")
  {
    setup._installFolder = L"C:\\Games\\X";
    DeclareLog(L"UnInstall.log", L"Game");
    setup._systemLogs.push_back(L"UnInstall.log");
  }
  // Copies each entry into a std::wstring so EXPECT_EQ can compare the whole log with a braced
  // list of expected lines.
  std::vector<std::wstring> Entries() const
  {
    std::vector<std::wstring> entries;
    for (const CStringW &entry : setup._logs[0]->_entries) entries.push_back(entry.Str());
    return entries;
  }

  // The fake behind the platform: firewallExceptions holds the exceptions already present,
  // firewallAdds and gameExplorerCalls record the requests, and firewallWorks and
  // gameExplorerResult choose how the requests end.
  FakeSystemIntegration &system = platform.integration;
};
} // namespace

// Each value is "name:program", with the program relative to the install folder; "no colon" is
// dropped. The other three are all added, which gives 3 adds. server.exe was already an exception
// before, so it is added but not logged. Only game.exe and editor.exe get a "W:" line with their
// full paths.
TEST_F(FirewallGameExplorerTest, ExceptionsAreAddedAndOnlyNewOnesAreRecorded)
{
  setup._firewallApps = {L"Dunmere:bin\\game.exe", L"no colon", L"Server:server.exe", L"Editor:editor.exe"};
  system.firewallExceptions.insert(L"C:\\Games\\X\\server.exe"); // the user's own, from before

  setup.AddFirewallExceptions();

  ASSERT_EQ(system.firewallAdds.size(), 3u);
  EXPECT_EQ(system.firewallAdds[0].first, L"C:\\Games\\X\\bin\\game.exe");
  EXPECT_EQ(system.firewallAdds[0].second, L"Dunmere");
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"W:C:\\Games\\X\\bin\\game.exe", L"W:C:\\Games\\X\\editor.exe"}))
    << "the exception that was there before is not taken away by the uninstall";
}

// With firewallWorks false every add fails: nothing is logged and no message box is shown. The
// installation still ends OK, and one warning is kept for its final code.
TEST_F(FirewallGameExplorerTest, AFailingExceptionIsUnrecordedAndAWarning)
{
  setup._firewallApps = {L"Dunmere:game.exe"};
  system.firewallWorks = false;
  setup.AddFirewallExceptions();
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(setup._result, ResultOK) << "the installation goes on";
  EXPECT_EQ(1u, setup._warnings.size()) << "and ends with the warnings' code";
}

// A task value is "name:program[:arguments]" and an empty argument part comes out as "". The index
// counts every value, so "skipped" uses index 1 and Safe gets 2. Support tasks are type 1 and
// count again from 0. The helper library and the GDF sit in the install folder, which is passed
// with a trailing backslash.
TEST_F(FirewallGameExplorerTest, TheGameIsRegisteredWithItsTasksAndRecordedByItsGuid)
{
  setup._gameExplorerGdf = L"gdf\\game.gdf";
  setup._gePlayTasks = {L"Play:game.exe:-window", L"skipped", L"Safe:game.exe"};
  setup._geSupportTasks = {L"Site:web.url"};

  setup.RegisterWithGameExplorer();

  ASSERT_EQ(system.gameExplorerCalls.size(), 1u);
  const FakeSystemIntegration::GameExplorerCall &call = system.gameExplorerCalls[0];
  EXPECT_EQ(call.library, L"C:\\Games\\X\\GameuxInstallHelper.dll");
  EXPECT_EQ(call.gdf, L"C:\\Games\\X\\gdf\\game.gdf");
  EXPECT_EQ(call.installFolder, L"C:\\Games\\X\\");
  EXPECT_EQ(call.scope, 2) << "the current user";
  ASSERT_EQ(call.tasks.size(), 3u);
  const struct
  {
    int type, index;
    const wchar_t *name, *program, *arguments;
  } tasks[] = {{0, 0, L"Play", L"C:\\Games\\X\\game.exe", L"-window"}, {0, 2, L"Safe", L"C:\\Games\\X\\game.exe", L""},
    {1, 0, L"Site", L"C:\\Games\\X\\web.url", L""}};
  for (size_t i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(call.tasks[i].type, tasks[i].type);
    EXPECT_EQ(call.tasks[i].index, tasks[i].index) << "a value without \":\" still counts";
    EXPECT_EQ(call.tasks[i].name, tasks[i].name);
    EXPECT_EQ(call.tasks[i].program, tasks[i].program);
    EXPECT_EQ(call.tasks[i].arguments, tasks[i].arguments);
  }
  // The one log line is "G:", the GUID in braces and the helper library's path, joined by colons.
  EXPECT_EQ(Entries(),
    std::vector<std::wstring>{L"G:{0123ABCD-4567-89EF-0102-0A0BC0D0E0FF}:C:\\Games\\X\\GameuxInstallHelper.dll"});
  EXPECT_EQ(setup._result, ResultOK);

  setup._allUsers = 1;
  // A second registration adds a second call, so back() is the new one; _allUsers set to 1 turns
  // scope 2 into 3.
  setup.RegisterWithGameExplorer();
  EXPECT_EQ(system.gameExplorerCalls.back().scope, 3) << "all users";
}

// Formatting gives upper-case hex in 8-4-4-4-12 groups, with the first two of the eight last bytes
// in the fourth group. So {0,1,2,3,4,5,6,0x0f} becomes 0001-02030405060F. Parsing the text back
// must give the same bytes for a small GUID and for an all-0xFF one.
TEST_F(FirewallGameExplorerTest, TheGuidTextReadsBackUnchanged)
{
  const RemovalGuid guids[] = {{0x00000001, 0x0002, 0x000a, {0, 1, 2, 3, 4, 5, 6, 0x0f}},
    {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}}};
  EXPECT_EQ(FormatGameExplorerGuid(guids[0]), L"{00000001-0002-000A-0001-02030405060F}");
  for (const RemovalGuid &guid : guids)
  {
    RemovalGuid back = {};
    ASSERT_TRUE(ParseGameExplorerGuid(FormatGameExplorerGuid(guid), back));
    EXPECT_EQ(0, std::memcmp(&guid, &back, sizeof guid));
  }
}

// _result is set back to OK before each failure, so each of the three results must on its own set
// ResultError and leave the log empty.
TEST_F(FirewallGameExplorerTest, AFailedRegistrationFailsTheInstallationWithoutALine)
{
  setup._gameExplorerGdf = L"game.gdf";
  for (GameExplorerResult failure : {GameExplorerNoLibrary, GameExplorerNoExport, GameExplorerRefused})
  {
    SCOPED_TRACE(failure);
    setup._result = ResultOK;
    system.gameExplorerResult = failure;
    setup.RegisterWithGameExplorer();
    EXPECT_EQ(setup._result, ResultError);
    EXPECT_TRUE(Entries().empty());
  }
}

// With no GDF path set, nothing is asked of the system and the result stays OK.
TEST_F(FirewallGameExplorerTest, NoDefinitionFileNoRegistration)
{
  setup.RegisterWithGameExplorer();
  EXPECT_TRUE(system.gameExplorerCalls.empty());
  EXPECT_EQ(setup._result, ResultOK);
}
