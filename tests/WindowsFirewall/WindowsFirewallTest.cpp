// The firewall functions over a firewall in memory: what they add and remove, what they log,
// their results, and that every object and text they take is given back.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "El/WindowsFirewall/firewall.hpp"
#include "fakeFirewallCom.hpp"
#include "tests/support/recordingFrame.hpp"

using firewalltest::FakeFirewallCom;
using firewalltest::ListedProgram;
using firewalltest::NotListed;

namespace
{
const wchar_t GamePath[] = L"C:\\Games\\Sample\\game.exe";
const std::string Disabled = "Authorized application C:\\Games\\Sample\\game.exe is disabled in the firewall.\n";
const std::string Enabled = "Authorized application C:\\Games\\Sample\\game.exe is enabled in the firewall.\n";
const std::string NowEnabled = "Authorized application C:\\Games\\Sample\\game.exe is now enabled in the firewall.\n";

/// Texts logged through LogText; other reports go to `others`.
std::vector<std::string> LoggedTexts(RecordingFrame &frame, std::vector<std::string> *others = nullptr)
{
  // Entries keep the frame's order, so tests compare sequences rather than sets.
  std::vector<std::string> texts;
  for (const RecordingFrame::Entry &e : frame.Entries())
  {
    // Reports other than LogText (for example ReportError) are collected only when `others` is
    // given; otherwise they are dropped.
    if (e.operation == "LogText")
      texts.push_back(e.text);
    else if (others)
      others->push_back(e.operation + ": " + e.text);
  }
  return texts;
}

/// Everything taken from COM went back: objects, texts, and the thread's initialisation.
void ExpectAllReleased(const FakeFirewallCom &com)
{
  EXPECT_EQ(0, com.liveObjects);
  EXPECT_EQ(0, com.liveTexts);
  // CoUninitialize is expected once only when CoInitializeEx was called and answered a success
  // code. S_FALSE counts as success and gives 1. RPC_E_CHANGED_MODE fails and gives 0. If
  // CoInitializeEx was never called, the expected count is also 0.
  int initialised = com.CallCount("CoInitializeEx") > 0 && SUCCEEDED(com.initializeResult) ? 1 : 0;
  EXPECT_EQ(initialised, com.uninitializeCalls);
}
} // namespace

// A program that is not listed is added under the given name and enabled. The test checks the two
// log lines and the exact order of calls into the fake.
TEST(WindowsFirewallTest, AddsProgramThatIsNotListed)
{
  RecordingFrame frame;
  FakeFirewallCom com;
  EXPECT_TRUE(AddAppToWindowsFirewall(GamePath, L"Sample Game"));

  // ASSERT rather than EXPECT: operator[] below would otherwise insert an empty entry and report
  // misleading values.
  ASSERT_EQ(1u, com.listed.count(GamePath));
  EXPECT_EQ(L"Sample Game", com.listed[GamePath].name);
  EXPECT_TRUE(com.listed[GamePath].enabled);
  // `others` stays empty, which means no assertion or error report was made.
  std::vector<std::string> others;
  EXPECT_EQ((std::vector<std::string>{Disabled, NowEnabled}), LoggedTexts(frame, &others));
  EXPECT_TRUE(others.empty());
  // The thread is initialised apartment-threaded with OLE1 DDE disabled.
  EXPECT_EQ(static_cast<unsigned long>(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE), com.Flags());
  // The path is set before the name, and the object goes to the collection last.
  EXPECT_EQ((std::vector<std::string>{"CoInitializeEx", "CoCreateInstance NetFwMgr", "get_LocalPolicy",
              "get_CurrentProfile", "get_AuthorizedApplications", "SysAllocString", "Item", "get_AuthorizedApplications",
              "CoCreateInstance NetFwAuthorizedApplication", "SysAllocString", "put_ProcessImageFileName",
              "SysAllocString", "put_Name", "Add", "CoUninitialize"}),
    com.calls);
  // After the call, every object, string and the COM initialisation must have been given back.
  ExpectAllReleased(com);
}

// An already enabled program is left alone. No new application object is made, nothing is added,
// and its old name stays.
TEST(WindowsFirewallTest, AddingEnabledProgramChangesNothing)
{
  RecordingFrame frame;
  FakeFirewallCom com;
  com.listed[GamePath] = ListedProgram{L"Old Name", true};
  EXPECT_TRUE(AddAppToWindowsFirewall(GamePath, L"Sample Game"));

  EXPECT_EQ(L"Old Name", com.listed[GamePath].name);
  EXPECT_EQ(std::vector<std::string>{Enabled}, LoggedTexts(frame));
  EXPECT_EQ(0, com.CallCount("CoCreateInstance NetFwAuthorizedApplication"));
  EXPECT_EQ(0, com.CallCount("Add"));
  ExpectAllReleased(com);
}

// A listed but disabled program is added again. The fake Add replaces the entry by path, so the
// new name and the enabled flag win.
TEST(WindowsFirewallTest, AddingDisabledProgramEnablesIt)
{
  RecordingFrame frame;
  FakeFirewallCom com;
  com.listed[GamePath] = ListedProgram{L"Old Name", false};
  EXPECT_TRUE(AddAppToWindowsFirewall(GamePath, L"Sample Game"));

  EXPECT_EQ(L"Sample Game", com.listed[GamePath].name);
  EXPECT_TRUE(com.listed[GamePath].enabled);
  EXPECT_EQ((std::vector<std::string>{Disabled, NowEnabled}), LoggedTexts(frame));
  ExpectAllReleased(com);
}

// With an empty name the path is still put first. The name's string allocation is then reported as
// failing with the out-of-memory code, followed by the outer failure with the same code, and
// nothing reaches the collection.
TEST(WindowsFirewallTest, EmptyNameFailsAfterThePathWasSet)
{
  RecordingFrame frame;
  FakeFirewallCom com;
  EXPECT_FALSE(AddAppToWindowsFirewall(GamePath, L""));

  EXPECT_TRUE(com.listed.empty());
  EXPECT_EQ(1, com.CallCount("put_ProcessImageFileName"));
  EXPECT_EQ(0, com.CallCount("put_Name"));
  EXPECT_EQ(0, com.CallCount("Add"));
  EXPECT_EQ((std::vector<std::string>{Disabled, "SysAllocString failed: 0x8007000e\n",
              "WindowsFirewallAddApp failed: 0x8007000e\n"}),
    LoggedTexts(frame));
  ExpectAllReleased(com);
}

// Removing succeeds without logging anything at all, and only the named path goes: the other
// listed program remains.
TEST(WindowsFirewallTest, RemovesListedProgramWithoutMessage)
{
  RecordingFrame frame;
  FakeFirewallCom com;
  com.listed[GamePath] = ListedProgram{L"Sample Game", true};
  com.listed[L"C:\\Games\\Sample\\server.exe"] = ListedProgram{L"Server", true};
  EXPECT_TRUE(RemoveAppFromWindowsFirewall(GamePath));

  EXPECT_EQ(0u, com.listed.count(GamePath));
  EXPECT_EQ(1u, com.listed.size());
  EXPECT_TRUE(frame.Entries().empty());
  ExpectAllReleased(com);
}

// Called directly, WindowsFirewallRemoveApp passes on the collection's NotListed without logging.
// The entry point then logs that same code (0x80070002) as its failure.
TEST(WindowsFirewallTest, RemovingUnlistedProgramAnswersTheCollectionsFailure)
{
  RecordingFrame frame;
  FakeFirewallCom com;
  INetFwProfile *profile = nullptr;
  // ASSERT because the profile is used by the calls below.
  ASSERT_EQ(S_OK, WindowsFirewallInitialize(&profile));
  EXPECT_EQ(NotListed, WindowsFirewallRemoveApp(profile, GamePath));
  WindowsFirewallRelease(profile);
  EXPECT_TRUE(frame.Entries().empty());

  EXPECT_FALSE(RemoveAppFromWindowsFirewall(GamePath));
  EXPECT_EQ(std::vector<std::string>{"WindowsFirewallRemoveApp failed: 0x80070002\n"}, LoggedTexts(frame));
  ExpectAllReleased(com);
}

// The result of CoInitializeEx decides whether the work goes on and whether CoUninitialize
// follows.
TEST(WindowsFirewallTest, ComInitialisationDecidesTheUninitialise)
{
  struct Case
  {
    const char *name;
    HRESULT initialize;
    bool result;
    int uninitializeCalls;
    std::vector<std::string> logged;
  };
  // S_FALSE still needs one uninitialise. RPC_E_CHANGED_MODE lets the work go on without one. Real
  // failures stop at once and log only the CoInitializeEx line.
  const Case cases[] = {
    {"first initialisation", S_OK, true, 1, {Disabled, NowEnabled}},
    {"already initialised in this mode", S_FALSE, true, 1, {Disabled, NowEnabled}},
    {"already initialised in the other mode", RPC_E_CHANGED_MODE, true, 0, {Disabled, NowEnabled}},
    {"COM fails", E_OUTOFMEMORY, false, 0, {"CoInitializeEx failed: 0x8007000e\n"}},
    {"invalid flags", E_INVALIDARG, false, 0, {"CoInitializeEx failed: 0x80070057\n"}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    RecordingFrame frame;
    // A fresh fake for each case resets counts and programs. Its destructor restores the previous
    // GFirewallComFunctions at the end of each iteration.
    FakeFirewallCom com;
    com.initializeResult = c.initialize;
    EXPECT_EQ(c.result, AddAppToWindowsFirewall(GamePath, L"Sample Game"));
    EXPECT_EQ(c.uninitializeCalls, com.uninitializeCalls);
    EXPECT_EQ(c.logged, LoggedTexts(frame));
    // A program is listed afterwards only when the add succeeded.
    EXPECT_EQ(c.result ? 1u : 0u, com.listed.size());
    EXPECT_EQ(0, com.liveObjects);
    EXPECT_EQ(0, com.liveTexts);
  }
}

// Each case scripts exactly one call to fail with E_FAIL (0x80004005). A failing SysAllocString
// answers null instead, and its failure is logged with the out-of-memory code.
TEST(WindowsFirewallTest, FailingCallsAreLoggedAndEverythingIsReleased)
{
  const HRESULT Failure = E_FAIL;
  const std::string Code = "0x80004005\n";
  const std::string Memory = "0x8007000e\n";
  struct Case
  {
    const char *failingCall;
    bool remove;       ///< RemoveAppFromWindowsFirewall, else AddAppToWindowsFirewall
    bool listed;       ///< the program is listed (enabled) before the call
    std::vector<std::string> logged;
  };
  // get_AuthorizedApplications is called twice when adding: #1 for the lookup in
  // WindowsFirewallAppIsEnabled, #2 for the add. SysAllocString #1 is the lookup path, #2 the new
  // object's path and #3 its name.
  const Case cases[] = {
    {"CoCreateInstance NetFwMgr", false, false,
      {"CoCreateInstance failed: " + Code, "WindowsFirewallInitialize failed: " + Code}},
    {"get_LocalPolicy", false, false, {"get_LocalPolicy failed: " + Code, "WindowsFirewallInitialize failed: " + Code}},
    {"get_CurrentProfile", true, true,
      {"get_CurrentProfile failed: " + Code, "WindowsFirewallInitialize failed: " + Code}},
    {"get_AuthorizedApplications#1", false, false,
      {"get_AuthorizedApplications failed: " + Code, "WindowsFirewallAppIsEnabled failed: " + Code,
        "WindowsFirewallAddApp failed: " + Code}},
    {"SysAllocString#1", false, false,
      {"SysAllocString failed: " + Memory, "WindowsFirewallAppIsEnabled failed: " + Memory,
        "WindowsFirewallAddApp failed: " + Memory}},
    {"get_Enabled", false, true,
      {"get_Enabled failed: " + Code, "WindowsFirewallAppIsEnabled failed: " + Code,
        "WindowsFirewallAddApp failed: " + Code}},
    // A collection that cannot look the program up means it is not listed.
    {"Item", false, false, {Disabled, NowEnabled}},
    {"get_AuthorizedApplications#2", false, false,
      {Disabled, "get_AuthorizedApplications failed: " + Code, "WindowsFirewallAddApp failed: " + Code}},
    {"CoCreateInstance NetFwAuthorizedApplication", false, false,
      {Disabled, "CoCreateInstance failed: " + Code, "WindowsFirewallAddApp failed: " + Code}},
    {"SysAllocString#2", false, false,
      {Disabled, "SysAllocString failed: " + Memory, "WindowsFirewallAddApp failed: " + Memory}},
    {"put_ProcessImageFileName", false, false,
      {Disabled, "put_ProcessImageFileName failed: " + Code, "WindowsFirewallAddApp failed: " + Code}},
    {"SysAllocString#3", false, false,
      {Disabled, "SysAllocString failed: " + Memory, "WindowsFirewallAddApp failed: " + Memory}},
    {"put_Name", false, false, {Disabled, "put_Name failed: " + Code, "WindowsFirewallAddApp failed: " + Code}},
    {"Add", false, false, {Disabled, "Add failed: " + Code, "WindowsFirewallAddApp failed: " + Code}},
    {"get_AuthorizedApplications", true, true,
      {"get_AuthorizedApplications failed: " + Code, "WindowsFirewallRemoveApp failed: " + Code}},
    {"SysAllocString", true, true, {"SysAllocString failed: " + Memory, "WindowsFirewallRemoveApp failed: " + Memory}},
    // The collection's own failure comes without a message of its own.
    {"Remove", true, true, {"WindowsFirewallRemoveApp failed: " + Code}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.failingCall);
    RecordingFrame frame;
    FakeFirewallCom com;
    // Call looks up "name#occurrence" before the plain name, so "#2" leaves the first call alone.
    com.failing[c.failingCall] = Failure;
    // Listed cases start with an enabled program, so Item finds it and get_Enabled is reached.
    if (c.listed) com.listed[GamePath] = ListedProgram{L"Sample Game", true};
    bool succeeded = c.remove ? RemoveAppFromWindowsFirewall(GamePath) : AddAppToWindowsFirewall(GamePath, L"Sample Game");

    // Only a failing Item lets the call succeed, because that failure is taken as "not listed".
    bool expected = std::string(c.failingCall) == "Item";
    EXPECT_EQ(expected, succeeded);
    // The program is there afterwards if it was there before, since failed removals keep it, or if
    // the Item case added it. For the "Add" case both are false, so the count must be 0.
    EXPECT_EQ(c.listed || expected, com.listed.count(GamePath) == 1);
    EXPECT_EQ(c.logged, LoggedTexts(frame));
    ExpectAllReleased(com);
  }
}

// Each null argument makes the call return E_POINTER. It also reports, through ReportError, an
// assertion naming the failed condition.
TEST(WindowsFirewallTest, MissingArgumentsAreAssertions)
{
  RecordingFrame frame;
  FakeFirewallCom com;
  INetFwProfile *profile = nullptr;
  ASSERT_EQ(S_OK, WindowsFirewallInitialize(&profile));
  bool enabled = true;
  struct Case
  {
    const char *condition;
    HRESULT result;
  };
  // The calls run as the array is initialised, in declaration order, so entries[i] belongs to
  // cases[i].
  const Case cases[] = {
    {"fwProfile != 0", WindowsFirewallInitialize(nullptr)},
    {"fwProfile != 0", WindowsFirewallAppIsEnabled(nullptr, GamePath, &enabled)},
    {"fwProcessImageFileName != 0", WindowsFirewallAppIsEnabled(profile, nullptr, &enabled)},
    {"fwAppEnabled != 0", WindowsFirewallAppIsEnabled(profile, GamePath, nullptr)},
    {"fwProfile != 0", WindowsFirewallAddApp(nullptr, GamePath, L"Sample Game")},
    {"fwProcessImageFileName != 0", WindowsFirewallAddApp(profile, nullptr, L"Sample Game")},
    {"fwName != 0", WindowsFirewallAddApp(profile, GamePath, nullptr)},
    {"fwProfile != 0", WindowsFirewallRemoveApp(nullptr, GamePath)},
    {"fwProcessImageFileName != 0", WindowsFirewallRemoveApp(profile, nullptr)},
  };
  // Releasing a null profile reports nothing; the size check below counts exactly one entry per
  // case.
  WindowsFirewallRelease(profile);
  WindowsFirewallRelease(nullptr);

  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  // Nine cases, so nine ReportError entries, and none from the Release calls.
  ASSERT_EQ(std::size(cases), entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
  {
    SCOPED_TRACE(cases[i].condition);
    EXPECT_EQ(E_POINTER, cases[i].result);
    EXPECT_EQ("ReportError", entries[i].operation);
    // The report names the source file and ends with ") : Assertion failed '<condition>'".
    EXPECT_NE(std::string::npos, entries[i].text.find("El/WindowsFirewall/firewall"));
    std::string tail = std::string(") : Assertion failed '") + cases[i].condition + "'";
    // This guards substr against a report shorter than the expected tail.
    ASSERT_GE(entries[i].text.size(), tail.size());
    EXPECT_EQ(tail, entries[i].text.substr(entries[i].text.size() - tail.size()));
  }
  // A refused call leaves the answer alone.
  EXPECT_TRUE(enabled);
  // No refused call may list a program or leak an object or string.
  EXPECT_TRUE(com.listed.empty());
  EXPECT_EQ(0, com.liveObjects);
  EXPECT_EQ(0, com.liveTexts);
}

// A null path still initialises and uninitialises COM once per entry point, which gives 2. Only
// the outer failure is logged, with E_POINTER's code (0x80004003).
TEST(WindowsFirewallTest, MissingPathFailsTheEntryPoints)
{
  RecordingFrame frame;
  FakeFirewallCom com;
  EXPECT_FALSE(AddAppToWindowsFirewall(nullptr, L"Sample Game"));
  EXPECT_FALSE(RemoveAppFromWindowsFirewall(nullptr));
  EXPECT_EQ((std::vector<std::string>{"WindowsFirewallAddApp failed: 0x80004003\n",
              "WindowsFirewallRemoveApp failed: 0x80004003\n"}),
    LoggedTexts(frame));
  EXPECT_EQ(2, com.uninitializeCalls);
  EXPECT_EQ(0, com.liveObjects);
}

// With no fake installed, creating the firewall manager fails with 0x80040154
// (REGDB_E_CLASSNOTREG). Each entry point logs the same two lines.
TEST(WindowsFirewallTest, NativeBuildHasNoFirewall)
{
  RecordingFrame frame;
  EXPECT_FALSE(AddAppToWindowsFirewall(GamePath, L"Sample Game"));
  EXPECT_FALSE(RemoveAppFromWindowsFirewall(GamePath));
  const std::vector<std::string> noClass = {
    "CoCreateInstance failed: 0x80040154\n", "WindowsFirewallInitialize failed: 0x80040154\n"};
  std::vector<std::string> twice = noClass;
  // Two entry points give the pair of lines twice, in call order.
  twice.insert(twice.end(), noClass.begin(), noClass.end());
  EXPECT_EQ(twice, LoggedTexts(frame));
}
