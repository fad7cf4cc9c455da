// Tests of the step machine over the scripted platform: where each step goes, what it asks,
// shows and starts, and what it leaves in the setup object.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Common/exitCodes.hpp"
#include "Setup/Setup/Copy/copyWorker.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Steps/setupStartUp.hpp"
#include "Setup/Setup/Steps/setupStepParts.hpp"
#include "tests/Setup/fakeSetupPlatform.hpp"
#include "tests/SetupCommon/removalTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
/// Each message's text is its key's tail, so that a box tells which message it was.
const char Table[] =
  "LANGUAGE,English\n"
  "SETUP_STR_NO_ACCESS,NO_ACCESS\n"
  "SETUP_STR_UPGRADE,UPGRADE\n"
  "SETUP_STR_UPGRADE_NOT_STARTED,\"NOT_STARTED %1\"\n"
  "SETUP_STR_UPGRADE_FAILED,\"FAILED %1\"\n"
  "SETUP_STR_UPGRADE_NOT_REMOVED,\"NOT_REMOVED %1\"\n"
  "SETUP_STR_ALREADY_INSTALLED,ALREADY_INSTALLED\n"
  "SETUP_STR_RESULT_INTERERR,RESULT_INTERERR\n"
  "SETUP_STR_END_INTERERR,END_INTERERR\n"
  "SETUP_STR_ELEVATION_FAILED,\"ELEVATION_FAILED %1\"\n"
  "SETUP_STR_RESULT_CANCELUSER,RESULT_CANCELUSER\n"
  "SETUP_STR_RESULT_ERROR,RESULT_ERROR\n"
  "SETUP_STR_RESULT_DIRECTX_ERROR,RESULT_DIRECTX_ERROR\n"
  "SETUP_STR_RESULT_OK,RESULT_OK\n"
  "SETUP_STR_OPEN_AL_ERROR,OPEN_AL_ERROR\n"
  "SETUP_EXE_ERROR,\"No game at %s.\"\n"
  "SETUP_EXE_NO_VERSION,\"No version in %s.\"\n"
  "SETUP_VERSION_REQUIRED_TITLE,\"Version %s needed\"\n"
  "SETUP_VERSION_REQUIRED_BODY,\"Install version %s first.\"\n";

/// The install folder of the tests: a folder of the scratch folder.
const wchar_t InstallFolder[] = L"install";

// Writes `bytes` to `path`, making any missing parent folders first and replacing earlier content.
// The default of one byte gives a file that exists and is not empty, which is all most tests need
// of it.
void WriteFile(const std::string &path, const std::string &bytes = "x")
{
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare name such as "steps.csv" has an empty parent, and the folder creation is skipped for
  // it.
  if (!parent.empty()) std::filesystem::create_directories(parent);
  // The stream is a temporary, so it is flushed and closed at the end of this statement; the file
  // is complete before the caller goes on. Binary mode writes the bytes as given.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Fixture for the tests that work on one setup object: each test gets a fresh scripted platform, a
// setup object bound to it, an emptied install folder and the message table loaded.
class StepMachineTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // Tests leave files such as install/old.txt behind; the install folder is emptied first so
    // that no test sees another's files.
    std::filesystem::remove_all("install");
    std::filesystem::create_directories("install");
    // The table is written to the working folder and loaded from there. Every expected box text in
    // this file depends on its keys.
    WriteFile("steps.csv", Table);
    // The table's only language column is English, and the current language is set to it before
    // the load.
    GCurrentLanguage = "English";
    // ASSERT rather than EXPECT: without the table no message would match, so the test stops at
    // once.
    ASSERT_TRUE(LoadStringtable("global", "steps.csv", 0.0f, true, nullptr));
    setup._installFolder = InstallFolder;
    // The setup folder is the working folder, so sources are looked up beside the test's own files
    // unless a test sets "setup\\".
    setup._setupFolder = L".\\";
  }
  // Undoes the globals that tests change, so the next test starts from the defaults. GProductName
  // goes back to "Application", which the silent-run test expects in place of "%0".
  void TearDown() override
  {
    ClearStringtables();
    GCurrentLanguage = RString();
    GRelaunchedElevated = false;
    GLanguageSuffix = L"";
    GProductName = L"Application";
  }

  /// The texts of the boxes shown so far.
  std::vector<std::wstring> BoxTexts() const
  {
    // Collects the texts of the fixture platform's boxes in the order they were shown, as wide
    // strings, so that they compare with a Texts list.
    std::vector<std::wstring> texts;
    for (const auto &box : platform.boxes) texts.push_back(box.text.Str());
    return texts;
  }

  // Declared before `setup` on purpose. Members are built in declaration order, and `setup` takes
  // a reference to `platform` in its initializer, so the platform must already exist then.
  FakeSetupPlatform platform;
  CSetupObject setup{platform};
};

/// One call of RunStep: the state before, the step, and what must come of it.
struct StepCase
{
  // Shown by SCOPED_TRACE in a failure, and looked up by name in the set of cases that must leave
  // a warning.
  const char *name;
  // The step number passed to RunStep. It may be a number that is no step at all.
  int step;
  // Changes the fresh object and platform before the call. Nothing leaves both at their defaults.
  std::function<void(CSetupObject &, FakeSetupPlatform &)> arrange;
  // The step RunStep must return. RunStep only returns it; storing it is Step's work.
  int next;
  // The value `_result` must hold after the call.
  int result;
  // The texts of every box shown during the call, in order. An empty list means that no box may
  // appear.
  std::vector<std::wstring> boxes;
};

// A list of box texts, in the order they were shown.
typedef std::vector<std::wstring> Texts;
// The arrange function of the cases that run on an untouched object and platform.
auto Nothing = [](CSetupObject &, FakeSetupPlatform &) {};

/// The texts of the boxes `fake` showed, each expected to be of `type`.
Texts BoxTextsOfType(const FakeSetupPlatform &fake, unsigned type)
{
  // Collects the box texts in order. Each box's type is also checked with EXPECT_EQ, so a wrong
  // type fails the test but the texts are still returned and compared.
  Texts texts;
  for (const auto &box : fake.boxes)
  {
    texts.push_back(box.text.Str());
    EXPECT_EQ(type, box.type);
  }
  return texts;
}
} // namespace

// Each case runs one RunStep on a new object and checks the step it returns, the result, the
// boxes, and whether a warning was left.
TEST_F(StepMachineTest, StepsGoWhereTheyMust)
{
  // Numbers that are no step, such as 3, 1000 or -1, all lead to the result step with the result
  // left at OK.
  const StepCase cases[] = {
    {"a number that is no step", 3, Nothing, StepResult, ResultOK, {}},
    {"a number above the last step", 1000, Nothing, StepResult, ResultOK, {}},
    {"a negative number", -1, Nothing, StepResult, ResultOK, {}},
    {"the wizard not finished", StepWizard, Nothing, StepResult, ResultCancelled, {}},
    {"the wizard finished", StepWizard,
      [](CSetupObject &, FakeSetupPlatform &p) { p.wizard = [](CSetupObject &) { return true; }; }, StepResult,
      ResultOK, {}},
    {"the wizard's window not made", StepWizard, [](CSetupObject &, FakeSetupPlatform &p) { p.wizardCreated = false; },
      StepResult, ResultInternalError, {}},
    {"copy begin", StepCopyBegin, [](CSetupObject &s, FakeSetupPlatform &) { s.Copier()._copiedBytes = 5; }, StepCopy,
      ResultOK, {}},
    {"nothing to copy", StepCopy, Nothing, StepCopyEnd, ResultOK, {}},
    {"copy worker still running", StepCopy,
      [](CSetupObject &s, FakeSetupPlatform &) {
        // The worker is marked as running while it holds an error. The step keeps polling and
        // shows nothing, because the case expects StepCopy and no box.
        s.Copier()._running = 1;
        // An error set while the worker still runs must not be shown yet.
        s.Copier()._error = L"not yet";
      },
      StepCopy, ResultOK, {}},
    {"copy end", StepCopyEnd, Nothing, StepDirectX, ResultOK, {}},
    {"DirectX not wanted by the script", StepDirectX, [](CSetupObject &s, FakeSetupPlatform &) { s._directXMode = 2; },
      StepOpenAL, ResultOK, {}},
    {"DirectX page unticked", StepDirectX, [](CSetupObject &s, FakeSetupPlatform &) { s._installDirectX = 0; },
      StepOpenAL, ResultOK, {}},
    {"DirectX installer that cannot run", StepDirectX, [](CSetupObject &s, FakeSetupPlatform &) { s._directXMode = 1; },
      StepOpenAL, ResultDirectXError, {}},
    {"DirectX installer still running", StepDirectXWait,
      [](CSetupObject &s, FakeSetupPlatform &p) {
        s._directXRunning = true;
        // The scripted platform answers "still running" to the one process check, so the step
        // stays where it is.
        p.processEnds = {false};
      },
      StepDirectXWait, ResultOK, {}},
    {"DirectX installer ended", StepDirectXWait,
      [](CSetupObject &s, FakeSetupPlatform &p) {
        s._directXRunning = true;
        // The wait step goes on to whatever step was stored before the installer was started, here
        // StepOpenAL.
        s._stepAfterDirectX = StepOpenAL;
        // This time the process check reports that the process has ended.
        p.processEnds = {true};
      },
      StepOpenAL, ResultOK, {}},
    {"OpenAL not wanted", StepOpenAL, [](CSetupObject &s, FakeSetupPlatform &) { s._installOpenAL = false; },
      StepFirewall, ResultOK, {}},
    {"OpenAL installer that cannot run", StepOpenAL,
      [](CSetupObject &, FakeSetupPlatform &p) { p.integration.spawnResult = SpawnResult(); }, StepFirewall, ResultOK,
      {L"OPEN_AL_ERROR"}},
    {"firewall", StepFirewall, Nothing, StepShortcuts, ResultOK, {}},
    {"shortcuts", StepShortcuts, Nothing, StepRegister, ResultOK, {}},
    {"registration", StepRegister, Nothing, StepGameExplorer, ResultOK, {}},
    {"no Game Explorer", StepGameExplorer, Nothing, StepRunApps, ResultOK, {}},
    {"Game Explorer that cannot register", StepGameExplorer,
      [](CSetupObject &s, FakeSetupPlatform &p) {
        // A definition file is named, so the step tries the registration. The platform then
        // reports the library as missing; the result becomes an error, but the installation goes
        // on to StepRunApps.
        s._gameExplorerGdf = L"game.gdf";
        p.integration.gameExplorerResult = GameExplorerNoLibrary;
      },
      StepRunApps, ResultError, {}},
    {"run-after worker running", StepRunApps, [](CSetupObject &s, FakeSetupPlatform &) { s._runAppRunning = true; },
      StepRunApps, ResultOK, {}},
    {"run-after worker has ended", StepRunApps,
      [](CSetupObject &s, FakeSetupPlatform &) { s._runAppThread = std::thread([] {}); }, StepWriteLogs, ResultOK, {}},
    {"logs", StepWriteLogs, Nothing, StepResult, ResultOK, {}},
    {"the end", StepResult, Nothing, StepDone, ResultOK, {}},
  };
  // Parts beside the game's files that were not made: the installation goes on, with a warning.
  const std::set<std::string> warned = {"OpenAL installer that cannot run", "DirectX installer that cannot run"};
  // Each case gets its own platform and object instead of the fixture's, so that no state carries
  // from one case to the next.
  for (const StepCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    // The case's changes are made before the step runs, so the step sees them.
    c.arrange(object, fake);
    // RunStep only returns the next step. The object's `_step` is not involved here.
    EXPECT_EQ(c.next, object.RunStep(c.step));
    EXPECT_EQ(c.result, object._result);
    Texts texts;
    for (const auto &box : fake.boxes) texts.push_back(box.text.Str());
    EXPECT_EQ(c.boxes, texts);
    // A warning must be left exactly by the cases in `warned`. Every other case, including the
    // Game Explorer error, must leave `_warnings` empty.
    EXPECT_EQ(warned.count(c.name) != 0, !object._warnings.empty());
  }
}

// Step runs the stored step and stores the one it returns. It returns true while there is more to
// run, and false once the stored step is StepDone.
TEST_F(StepMachineTest, StepStoresTheNextStepAndEndsAtDone)
{
  setup._step = StepCopyBegin;
  EXPECT_TRUE(setup.Step());
  EXPECT_EQ(StepCopy, setup._step);
  setup._step = StepResult;
  // From StepResult the machine reaches StepDone, and Step then reports that nothing is left to
  // run.
  EXPECT_FALSE(setup.Step());
  EXPECT_EQ(StepDone, setup._step);
}

// The first check reports the installer still running and closes nothing. The second reports its
// end; the handle is closed once and the process is cleared, so a later wait cannot close it
// again.
TEST_F(StepMachineTest, DirectXWaitClosesTheInstallerAndForgetsIt)
{
  setup._directXRunning = true;
  // Any non-null value works here. The test only checks that the step resets it to null once the
  // process has ended.
  setup._directXProcess.process = &setup;
  platform.processEnds = {false, true};
  EXPECT_EQ(StepDirectXWait, setup.RunStep(StepDirectXWait));
  // No handle may be closed while the installer still runs.
  EXPECT_EQ(0, platform.handlesClosed);
  EXPECT_EQ(StepOpenAL, setup.RunStep(StepDirectXWait));
  EXPECT_EQ(1, platform.handlesClosed);
  EXPECT_FALSE(setup._directXRunning);
  EXPECT_EQ(nullptr, setup._directXProcess.process);
}

// Without admin rights, the start step starts one elevated copy of the program with this run's
// arguments, adds "-folder" with the current folder and "-runas", and ends this instance quietly
// with OK.
TEST_F(StepMachineTest, WithoutRightsTheProgramRestartsElevatedOnce)
{
  platform.adminRights = false;
  platform.commandLineArguments = L"-debug \"D:\\my data.dll\"";
  // The start step goes straight to the result step; nothing of the installation is prepared.
  EXPECT_EQ(StepResult, setup.RunStep(StepStart));
  ASSERT_EQ(1u, platform.elevatedStarts.size());
  EXPECT_EQ(L"C:\\setup\\setup.exe", platform.elevatedStarts[0].first);
  // The system starts the elevated copy in a folder of its own: it is told this one's.
  EXPECT_EQ(L"-debug \"D:\\my data.dll\" -folder \"C:\\setup\" -runas", platform.elevatedStarts[0].second);
  EXPECT_TRUE(platform.boxes.empty()) << "this instance ends quietly";
  EXPECT_EQ(ResultOK, setup._result);
  // A wait cursor would mean that preparation had begun; none must have been shown.
  EXPECT_EQ(0, platform.waitCursors) << "nothing was prepared";
  // With the result still OK, the result step ends the run and shows no box.
  EXPECT_EQ(StepDone, setup.RunStep(StepResult));
  EXPECT_TRUE(platform.boxes.empty());

  FakeSetupPlatform fake;
  // A second object on its own platform, whose current folder is a drive root.
  CSetupObject bare(fake);
  fake.adminRights = false;
  fake.currentFolder = L"E:\\";
  bare.RunStep(StepStart);
  ASSERT_EQ(1u, fake.elevatedStarts.size());
  // In a Windows command line, backslashes before a quote escape it. "E:\" would therefore swallow
  // its closing quote, so the trailing backslash is doubled to give "E:\\".
  EXPECT_EQ(L"-folder \"E:\\\\\" -runas", fake.elevatedStarts[0].second) << "a root's backslash doubled before the quote";
}

// When the elevated copy cannot be started, or its end cannot be waited for, the run fails and the
// box shows the system's reason. The exit code set on the platform must not be reported as the
// copy's own.
TEST_F(StepMachineTest, WithoutRightsAnElevatedCopyThatCannotRunFailsWithItsReason)
{
  // Not started for another reason than the user's refusal, or its end not known: a failure
  // with the system's reason, never a code of the copy's that it did not give.
  for (const wchar_t *error : {L"cannot start C:\\setup\\setup.exe: Access is denied.",
         L"cannot wait for the end of C:\\setup\\setup.exe: The handle is invalid."})
  {
    // The wide error text is converted to UTF-8 so that the trace names the case.
    SCOPED_TRACE(WideToUtf8(error).Data());
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    fake.adminRights = false;
    // An exit code is scripted too; the expected ExitFailed shows that the run ignores it when an
    // error text is present.
    fake.elevatedExitCode = 259;
    fake.elevatedError = error;
    EXPECT_EQ(ExitFailed, RunSetupSteps(object));
    ASSERT_EQ(1u, fake.boxes.size());
    // The reason replaces the %1 of the message, after "ELEVATION_FAILED ".
    EXPECT_EQ(CStringW(L"ELEVATION_FAILED ") + error, fake.boxes[0].text);
    EXPECT_EQ(MbIconError, fake.boxes[0].type);
  }
}

TEST_F(StepMachineTest, WithoutRightsTheElevatedCopyEndsWithAnError)
{
  platform.adminRights = false;
  // This process is already the elevated copy. Lacking rights a second time, it must not start
  // another copy; it shows NO_ACCESS as an error and fails.
  GRelaunchedElevated = true;
  EXPECT_EQ(StepResult, setup.RunStep(StepStart));
  EXPECT_TRUE(platform.elevatedStarts.empty());
  EXPECT_EQ(Texts{L"NO_ACCESS"}, BoxTexts());
  EXPECT_EQ(MbIconError, platform.boxes[0].type);
  EXPECT_EQ(ResultError, setup._result);
}

// A run is silent only when forceinstall is 2 and the program's key already exists. Forceinstall 1
// or 0, or a missing key, gives a normal run.
TEST_F(StepMachineTest, ARunIsSilentForASilentForcedInstallationOverAnEarlierOne)
{
  struct
  {
    int forceInstall;
    bool keyExists;
    bool silent;
  } cases[] = {{2, true, true}, {2, false, false}, {1, true, false}, {0, true, false}};
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "forceinstall " << c.forceInstall << (c.keyExists ? ", key" : ", no key"));
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    object._forceInstall = c.forceInstall;
    object._appKeys = {L"Software\\Game"};
    // An empty value name stands for the key itself, so the key's existence is all that is tested.
    if (c.keyExists) fake.registryKeys.insert(FakeSetupPlatform::RegistryPath(HkeyLocalMachine, L"Software\\Game", L""));
    EXPECT_EQ(c.silent, object.IsSilentRun());
  }
}

// In a silent run ShowText shows no box and logs the text. Its return is the answer that changes
// nothing: OK for a plain box, No for a question, Abort for abort, retry or ignore.
TEST_F(StepMachineTest, ASilentRunShowsNoBoxAndGivesTheAnswerThatChangesNothing)
{
  setup._silent = true;
  RecordingFrame frame;
  struct
  {
    unsigned type;
    int answer;
    const char *operation;
  } cases[] = {
    {MbOk, IdOk, "LogText"},
    {MbIconExclamation, IdOk, "LogError"},
    {MbYesNo | MbIconQuestion, IdNo, "LogText"},
    {MbAbortRetryIgnore | MbIconError, IdAbort, "LogError"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.type);
    // The frame is cleared for each case, so every call must leave exactly one log entry.
    frame.Clear();
    EXPECT_EQ(c.answer, setup.ShowText(L"A message of %0.", c.type));
    ASSERT_EQ(1u, frame.Entries().size());
    // Boxes with an exclamation or error icon go to the error log; the others go to the text log.
    EXPECT_EQ(c.operation, frame.Entries()[0].operation);
    // "%0" is replaced by the product name, which the fixture leaves at "Application".
    EXPECT_EQ("Silent installation, no box: A message of Application.", frame.Entries()[0].text);
  }

  // A copy error is aborted: the installation fails and is rolled back, without a box.
  setup.Copier()._retryAllowed = 1;
  // In a silent run the copy error gets the Abort answer, so the step goes to the result step with
  // an error, even though retry is allowed.
  setup.Copier()._error = L"Cannot read a.bin.";
  EXPECT_EQ(StepResult, setup.RunStep(StepCopy));
  EXPECT_EQ(ResultError, setup._result);

  // The result dialog is not shown: the actions it would offer ticked run, as after OK.
  setup._result = ResultOK;
  setup._showResultOk = true;
  setup._finishActions = {L"E:+:D:game.exe|Play", L"E: :D:readme.txt|Read me", L"E:+:D:hidden.exe"};
  setup.ShowResultDialog();
  // The result dialog is never opened in a silent run.
  EXPECT_EQ(0, platform.integration.resultDialogs);
  EXPECT_EQ(1, setup._finishActionRun[0]);
  EXPECT_EQ(0, setup._finishActionRun[1]);
  EXPECT_EQ(0, setup._finishActionRun[2]) << "without a caption the dialog offers it not";
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(StepMachineTest, StartAfterPreparation)
{
  // The registry path of the program's key. `installed` adds it to the scripted registry.
  const std::wstring appKey = FakeSetupPlatform::RegistryPath(HkeyLocalMachine, L"Software\\Game", L"");
  // Marks the program as installed: the key is listed among the setup's keys and exists in the
  // registry.
  auto installed = [appKey](CSetupObject &s, FakeSetupPlatform &p) {
    s._appKeys = {L"Software\\Game"};
    p.registryKeys.insert(appKey);
  };
  // Adds an upgrade to an installation: a new-version file and an old marker are named, and only
  // the old marker is written into the install folder.
  auto upgradable = [installed](CSetupObject &s, FakeSetupPlatform &p) {
    installed(s, p);
    s._upgradeNewFile = L"new.txt";
    s._upgradeOldMarker = L"old.txt";
    WriteFile("install/old.txt");
  };
  // Every box in these cases is a yes/no question, except the setup-mode message, which is a plain
  // OK box.
  const unsigned question = MbYesNo | MbIconQuestion;
  struct
  {
    const char *name;
    std::function<void(CSetupObject &, FakeSetupPlatform &)> arrange;
    std::vector<int> answers;
    int next;
    int result;
    Texts boxes;
  } cases[] = {
    {"no earlier installation", [](CSetupObject &s, FakeSetupPlatform &) { s._appKeys = {L"Software\\Game"}; }, {},
      StepWizard, ResultOK, {}},
    {"a version requirement", [](CSetupObject &s, FakeSetupPlatform &) { s._versionRequired = true; }, {},
      StepVersionCheck, ResultOK, {}},
    {"installed, the user goes on", installed, {IdYes}, StepWizard, ResultOK, {L"ALREADY_INSTALLED"}},
    {"installed, the user declines", installed, {IdNo}, StepResult, ResultCancelled, {L"ALREADY_INSTALLED"}},
    {"installed, forced: no question",
      [installed](CSetupObject &s, FakeSetupPlatform &p) {
        installed(s, p);
        // A forced installation over an existing one asks no question.
        s._forceInstall = 1;
      },
      {}, StepWizard, ResultOK, {}},
    {"installed, forced silently: no wizard and no setup-mode message",
      [installed](CSetupObject &s, FakeSetupPlatform &p) {
        installed(s, p);
        // With forceinstall 2 and an existing key, the run is silent. It skips both the wizard and
        // the setup-mode message and goes straight to the copy.
        s._forceInstall = 2;
        s._setupModeMessage = true;
      },
      {}, StepCopyBegin, ResultOK, {}},
    {"forced silently without an earlier installation",
      [](CSetupObject &s, FakeSetupPlatform &) { s._forceInstall = 2; }, {}, StepWizard, ResultOK, {}},
    {"an upgrade the user wants", upgradable, {IdYes}, StepUpgrade, ResultOK, {L"UPGRADE"}},
    {"an upgrade the user declines", upgradable, {IdNo}, StepResult, ResultCancelled, {L"UPGRADE"}},
    {"the new version is there already: no upgrade",
      [upgradable](CSetupObject &s, FakeSetupPlatform &p) {
        upgradable(s, p);
        // With the new version's file already present, the upgrade is not offered; the ordinary
        // "already installed" question comes instead.
        WriteFile("install/new.txt");
      },
      {IdYes}, StepWizard, ResultOK, {L"ALREADY_INSTALLED"}},
    {"no old marker: no upgrade",
      [installed](CSetupObject &s, FakeSetupPlatform &p) {
        installed(s, p);
        // Without the old marker on disk, there is nothing to upgrade from, so the "already
        // installed" question is asked.
        s._upgradeNewFile = L"new.txt";
        s._upgradeOldMarker = L"old.txt";
      },
      {IdYes}, StepWizard, ResultOK, {L"ALREADY_INSTALLED"}},
    {"the setup-mode message",
      [](CSetupObject &s, FakeSetupPlatform &) {
        s._setupModeMessage = true;
        // The message names whether a custom program runs after the end; `_runAfterUpdate` chooses
        // the "Run after" wording.
        s._runAfterUpdate = true;
      },
      {}, StepWizard, ResultOK, {L"Setup mode: \nRun custom exe after end: Run after"}},
    {"the setup-mode message without the program after the update",
      [](CSetupObject &s, FakeSetupPlatform &) { s._setupModeMessage = true; }, {}, StepWizard, ResultOK,
      {L"Setup mode: \nRun custom exe after end: Do not run after"}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    // The cases write files into the install folder, so it is emptied before each case.
    std::filesystem::remove_all("install");
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    // A fresh object has no install folder, so it is set to the folder the lambdas write into.
    object._installFolder = InstallFolder;
    // Each box takes the next scripted answer in order. A case that asks nothing has an empty
    // list.
    fake.answers.assign(c.answers.begin(), c.answers.end());
    c.arrange(object, fake);
    EXPECT_EQ(c.next, StartStepAfterPreparation(object));
    EXPECT_EQ(c.result, object._result);
    Texts texts;
    for (const auto &box : fake.boxes)
    {
      texts.push_back(box.text.Str());
      // Boxes are told apart by their text: only the setup-mode message is an OK box.
      EXPECT_EQ(box.text.Find(L"Setup mode") < 0 ? question : MbOk, box.type);
    }
    EXPECT_EQ(c.boxes, texts);
  }
}

// The upgrade step runs UnInstall.exe from the install folder, with its log named after "#@#" and
// "-upgrade". The run removes the old marker, so the step finds it gone and goes on to the wizard
// with the result still OK.
TEST_F(StepMachineTest, UpgradeHandsOverToTheUninstallProgram)
{
  setup._upgradeOldMarker = L"old.txt";
  WriteFile("install/old.txt");
  platform.duringRun = [] { std::filesystem::remove("install/old.txt"); };
  EXPECT_EQ(StepWizard, setup.RunStep(StepUpgrade));
  ASSERT_EQ(1u, platform.runs.size());
  EXPECT_EQ(L"install\\UnInstall.exe", platform.runs[0].program);
  // The program's path is quoted as the first part of its own command line.
  EXPECT_EQ(L"\"install\\UnInstall.exe\" #@#uninstall.log -upgrade", platform.runs[0].commandLine);
  EXPECT_EQ(L"install\\", platform.runs[0].folder);
  EXPECT_EQ(ResultOK, setup._result);

  EXPECT_TRUE(platform.boxes.empty());
}

// Each way the uninstall program can fail ends the upgrade at the result step. The failure's
// message is shown as an error box; a cancel by the user fails with no box.
TEST_F(StepMachineTest, AnUpgradeWhoseUninstallProgramFailsEndsAsFailedAndSaysWhy)
{
  // The old marker is still there after the run unless the case's program removes it.
  struct
  {
    const char *name;
    bool starts;
    int exitCode;
    bool removesMarker;
    int result;
    Texts boxes;
  } cases[] = {
    {"not started", false, 0, false, ResultError, {L"NOT_STARTED The system cannot find the file specified."}},
    {"no readable log", true, ExitRefused, false, ResultError, {L"FAILED 3"}},
    {"something could not be removed", true, ExitFailed, true, ResultError, {L"FAILED 1"}},
    {"the user answered No", true, ExitCancelled, false, ResultCancelled, {}},
    {"an earlier version that ends with 0 whatever happened", true, ExitSucceeded, false, ResultError,
      {L"NOT_REMOVED install\\old.txt"}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    object._installFolder = InstallFolder;
    object._upgradeOldMarker = L"old.txt";
    WriteFile("install/old.txt");
    fake.runStarts = c.starts;
    fake.runExitCode = c.exitCode;
    // Only this case's program removes the marker. Its failure is still judged by its exit code.
    if (c.removesMarker) fake.duringRun = [] { std::filesystem::remove("install/old.txt"); };
    EXPECT_EQ(StepResult, object.RunStep(StepUpgrade));
    EXPECT_EQ(c.result, object._result);
    EXPECT_EQ(c.boxes, BoxTextsOfType(fake, MbIconError));
  }
}

// The version check reads the game's product version and compares it with the required version. A
// missing game, a missing version or an older version shows a box and ends at StepDone with an
// error.
TEST_F(StepMachineTest, VersionRequirement)
{
  const std::wstring game = L"install\\vandrel.exe";
  struct
  {
    const char *name;
    bool exists;
    bool hasVersion;
    // High and low parts of the product version. As the cases show, the high part holds the major
    // number above the minor: 0x00010004 against "1.5" is an older minor.
    uint32_t high, low;
    const wchar_t *required;
    int next;
    Texts boxes;
  } cases[] = {
    {"no game", false, false, 0, 0, L"1.5", StepDone, {L"No game at install\\vandrel.exe."}},
    {"no version resource", true, false, 0, 0, L"1.5", StepDone, {L"No version in install\\vandrel.exe."}},
    {"a requirement without a point", true, true, 0x00010000, 0, L"7", StepWizard, {}},
    {"newer major", true, true, 0x00020000, 0, L"1.5", StepWizard, {}},
    {"older", true, true, 0x00010009, 0, L"2.0", StepDone, {L"Install version 2.0 first.\nPlease update."}},
    {"the same", true, true, 0x00010005, 0x00030004, L"1.5", StepWizard, {}},
    {"older minor", true, true, 0x00010004, 0, L"1.5", StepDone, {L"Install version 1.5 first.\nPlease update."}},
    {"numbers compared, not texts", true, true, 0x00090009, 0, L"10.2", StepDone,
      {L"Install version 10.2 first.\nPlease update."}},
    {"leading digits only", true, true, 0x00010005, 0, L"1x.5beta", StepWizard, {}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("install");
    if (c.exists) WriteFile("install/vandrel.exe");
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    object._installFolder = InstallFolder;
    object._requiredVersion = c.required;
    object._versionMessage = L"Please update.";
    // Without this entry, the platform finds no version resource in the game.
    if (c.hasVersion) fake.productVersions[game] = {c.high, c.low};
    EXPECT_EQ(c.next, object.RunStep(StepVersionCheck));
    Texts texts;
    for (const auto &box : fake.boxes) texts.push_back(box.text.Str());
    EXPECT_EQ(c.boxes, texts);
    // Only the version mismatch box has a caption naming the version, so the caption is checked
    // only when a version was read.
    if (!fake.boxes.empty() && c.hasVersion)
    {
      EXPECT_EQ(L"Version " + std::wstring(c.required) + L" needed", fake.boxes[0].caption.Str());
      EXPECT_EQ(MbIconExclamation, fake.boxes[0].type);
    }
    // A refused installation ends as an error, so that the exit code does not report success.
    EXPECT_EQ(c.next == StepDone ? ResultError : ResultOK, object._result);
  }
}

// The required version of over 200 characters and the message of 500 overflow fixed buffers. The
// test expects the text and the caption to be cut to fixed lengths, and the "no game" box with a
// 300-character folder to be cut too.
TEST_F(StepMachineTest, VersionTextsAreCutToTheirBuffers)
{
  WriteFile("install/vandrel.exe");
  platform.productVersions[L"install\\vandrel.exe"] = {0x00010000, 0};
  setup._requiredVersion = CStringW(L'9', 200) + L".0";
  setup._versionMessage = CStringW(L'm', 500);
  EXPECT_EQ(StepDone, setup.RunStep(StepVersionCheck));
  ASSERT_EQ(1u, platform.boxes.size());
  EXPECT_EQ(269, platform.boxes[0].text.GetLength());
  EXPECT_EQ(127, platform.boxes[0].caption.GetLength());

  std::filesystem::remove_all("install");
  setup._installFolder = CStringW(L'f', 300);
  EXPECT_EQ(StepDone, setup.RunStep(StepVersionCheck));
  // The fixture platform keeps the first box, so the second run's box is at index 1.
  EXPECT_EQ(251, platform.boxes[1].text.GetLength());
}

// A copy error is shown with the worker's text. Retry and Ignore go back to copying, Ignore
// leaving ResultErrorIgnored; Abort ends with an error. Without retry, the box has only an error
// icon and its OK counts as abort.
TEST_F(StepMachineTest, CopyErrorsAreRetriedIgnoredOrEndTheInstallation)
{
  struct
  {
    const char *name;
    bool retryAllowed;
    int answer;
    int next;
    int result;
    unsigned type;
  } cases[] = {
    {"retry", true, IdRetry, StepCopy, ResultOK, MbAbortRetryIgnore | MbIconError},
    {"ignore", true, IdIgnore, StepCopy, ResultErrorIgnored, MbAbortRetryIgnore | MbIconError},
    {"abort", true, IdAbort, StepResult, ResultError, MbAbortRetryIgnore | MbIconError},
    {"no retry: shown, then abort", false, IdOk, StepResult, ResultError, MbIconError},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    object.Copier()._error = L"Cannot read a.bin.";
    object.Copier()._retryAllowed = c.retryAllowed;
    fake.answers = {c.answer};
    EXPECT_EQ(c.next, object.RunStep(StepCopy));
    EXPECT_EQ(c.result, object._result);
    ASSERT_EQ(1u, fake.boxes.size());
    EXPECT_EQ(L"Cannot read a.bin.", fake.boxes[0].text);
    EXPECT_EQ(c.type, fake.boxes[0].type);
    // A retry starts the worker again, which may already have set an error of its own.
    CStringW left;
    {
      // The worker may be running again after a retry, so its error is read under its lock.
      std::lock_guard<SetupLock> guard(object.Copier()._lock);
      left = object.Copier()._error;
    }
    if (c.next == StepCopy)
      EXPECT_NE(CStringW(L"Cannot read a.bin."), left) << "a retried or ignored error is cleared";
    else
      EXPECT_EQ(CStringW(L"Cannot read a.bin."), left);
  }
}

// An ignored error leaves ResultErrorIgnored. A later abort must still worsen it to ResultError.
TEST_F(StepMachineTest, AnIgnoredErrorFollowedByAnAbortedOneEndsAsAnError)
{
  setup.Copier()._retryAllowed = 1;
  setup.Copier()._error = L"first";
  platform.answers = {IdIgnore, IdAbort};
  EXPECT_EQ(StepCopy, setup.RunStep(StepCopy));
  setup.Copier()._error = L"second";
  EXPECT_EQ(StepResult, setup.RunStep(StepCopy));
  EXPECT_EQ(ResultError, setup._result);
}

// WorsenResult only moves `_result` toward a worse value. For example, an ignored error followed
// by a DirectX error keeps the ignored error, and an error followed by a cancel keeps the error.
TEST_F(StepMachineTest, AResultOnlyGetsWorse)
{
  // A warning beside the game never replaces a failure; a rollback replaces a kept failure; an
  // internal error replaces any other; of two other rolled-back results the first stays.
  struct
  {
    int before, after, result;
  } cases[] = {
    {ResultOK, ResultDirectXError, ResultDirectXError},
    {ResultOK, ResultErrorIgnored, ResultErrorIgnored},
    {ResultErrorIgnored, ResultDirectXError, ResultErrorIgnored},
    {ResultErrorIgnored, ResultError, ResultError},
    {ResultErrorIgnored, ResultCancelled, ResultCancelled},
    {ResultDirectXError, ResultErrorIgnored, ResultErrorIgnored},
    {ResultDirectXError, ResultOK, ResultDirectXError},
    {ResultError, ResultErrorIgnored, ResultError},
    {ResultError, ResultCancelled, ResultError},
    {ResultCancelled, ResultInternalError, ResultInternalError},
    {ResultInternalError, ResultCancelled, ResultInternalError},
  };
  for (const auto &c : cases)
  {
    // Each case sets the value before, so cases do not depend on one another.
    setup._result = c.before;
    setup.WorsenResult(c.after);
    EXPECT_EQ(c.result, setup._result) << c.before << " then " << c.after;
  }
}

// An ignored copy error, followed by a DirectX installer that cannot run, stays a failure. DirectX
// adds a warning instead of replacing the result, the result step shows RESULT_ERROR, no finish
// action runs, and the exit code is a failure.
TEST_F(StepMachineTest, FilesSkippedAfterErrorsThenDirectXMissingEndAsAFailure)
{
  setup.Copier()._retryAllowed = 1;
  setup.Copier()._error = L"Cannot read a.bin.";
  setup._directXMode = 1;
  setup._finishActions.push_back(L"E:+:D:game.exe|Play");
  setup._showResultOk = false;
  platform.answers = {IdIgnore};
  EXPECT_EQ(StepCopy, setup.RunStep(StepCopy));
  EXPECT_EQ(StepOpenAL, setup.RunStep(StepDirectX));
  EXPECT_EQ(ResultErrorIgnored, setup._result);
  ASSERT_EQ(1u, setup._warnings.size());
  // The warning starts with "DirectX: ", at index 0.
  EXPECT_EQ(0, setup._warnings[0].Find(L"DirectX: ")) << "the missing DirectX is logged as a warning";
  EXPECT_EQ(StepDone, setup.RunStep(StepResult));
  EXPECT_EQ((Texts{L"Cannot read a.bin.", L"RESULT_ERROR"}), BoxTexts());
  EXPECT_EQ(0, setup._finishActionRun[0]) << "no finish action after a failure";
  // The second argument tells that warnings exist. The failure outweighs them.
  EXPECT_EQ(ExitFailed, SetupExitCode(setup._result, true));
}

// An exception thrown in a step is caught by Step. The machine goes to the result step with an
// internal error, the box shows the exception's text after RESULT_INTERERR, and the files in the
// log are removed through the recording platform.
TEST_F(StepMachineTest, AnExceptionInAStepIsShownAndRolledBack)
{
  removaltest::RecordingRemovalPlatform removal;
  platform.removal = &removal;
  WriteFile("install/game.exe");
  auto log = std::make_unique<CSetupLogFileItem>(CStringWArray(), L"UnInstall.log", L"UnInstall.exe", L"Game",
    L"Game", false);
  // A log entry "F:" with an absolute path marks a file the installation made. The rollback
  // removes it.
  log->AddEntry(L"F:" + CStringW(std::filesystem::absolute("install/game.exe").wstring()));
  setup._logs.Add(std::move(log));
  // The wizard's window procedure threw: its modal run hands the exception on.
  platform.wizard = [](CSetupObject &) -> bool { throw std::runtime_error("bad page"); };
  setup._step = StepWizard;
  EXPECT_TRUE(setup.Step());
  EXPECT_EQ(StepResult, setup._step);
  EXPECT_EQ(ResultInternalError, setup._result);
  EXPECT_FALSE(setup.Step());
  EXPECT_EQ(Texts{L"RESULT_INTERERR\nbad page"}, BoxTexts());
  EXPECT_FALSE(std::filesystem::exists("install/game.exe")) << "rolled back";

  // Thrown by the result step itself: the result is decided and nothing is rolled back any
  // more, so the installed game stays with a warning; shown at once, and the machine stops.
  struct
  {
    const char *name;
    int result;
    int exitCode;
  } afterTheResult[] = {
    {"installed", ResultOK, ExitWarnings},
    {"cancelled, thrown at its box", ResultCancelled, ExitCancelled},
    {"failed, thrown at its box", ResultError, ExitFailed},
  };
  for (const auto &c : afterTheResult)
  {
    SCOPED_TRACE(c.name);
    WriteFile("install/game.exe");
    platform.boxes.clear();
    setup._warnings.clear();
    setup._result = c.result;
    setup._finishActions.assign(1, L"E:+:D:game.exe|Play");
    platform.integration.resultDialog = [](CSetupObject &) { throw std::runtime_error("bad dialog"); };
    // A failure's result box throws; the internal error's own box that follows does not.
    int boxesBefore = 0;
    // The hook runs before each box. For a failed or cancelled result it throws at the result's
    // box; the internal error box that follows is then shown.
    setup._beforeBox = [&boxesBefore, &c] {
      if (c.result != ResultOK && boxesBefore++ == 0) throw std::runtime_error("bad dialog");
    };
    // Cleared so that each case decides its result afresh, as on a first run of the result step.
    setup._resultDecided = false;
    setup._step = StepResult;
    EXPECT_FALSE(setup.Step());
    // An exception after the result is decided keeps that result and does not roll back.
    EXPECT_EQ(c.result, setup._result);
    // A successful installation whose result step threw ends with warnings rather than as a
    // failure.
    EXPECT_EQ(c.exitCode, SetupExitCode(setup._result, !setup._warnings.empty()));
    ASSERT_EQ(1u, platform.boxes.size());
    // Only the internal error box appears: the result's own box threw before it was shown.
    EXPECT_EQ(L"END_INTERERR\nbad dialog", platform.boxes.back().text);
    // The hook captures the loop's locals, which end with this iteration, so it is removed before
    // they do.
    setup._beforeBox = nullptr;
  }
  EXPECT_TRUE(std::filesystem::exists("install/game.exe")) << "the installed game stays";
}

// An exception thrown on the copy thread, here bad_alloc while reading a resource, reaches the
// machine. The installation ends with an internal error, its box, and a rollback that removes the
// folder the copy made.
TEST_F(StepMachineTest, AnExceptionOnTheCopyThreadIsShownAndRolledBack)
{
  removaltest::RecordingRemovalPlatform removal;
  platform.removal = &removal;
  auto log = std::make_unique<CSetupLogFileItem>(CStringWArray(), L"UnInstall.log", L"UnInstall.exe", L"Game",
    L"Game", false);
  setup._logs.Add(std::move(log));
  // The item is logged into this log, through the pointer to `_currentLogs` given to its
  // constructor.
  setup._currentLogs = {L"UnInstall.log"};
  auto item = std::make_unique<CSetupFileItem>(&setup._currentLogs);
  item->_source = L"GAME.DAT";
  item->_destination = L"data\\game.dat";
  item->_volume = 0; // a resource of the data module
  setup._fileItems.Add(std::move(item));
  platform.onResource = [](const char *name) {
    if (std::string(name) == "GAME.DAT") throw std::bad_alloc();
  };
  setup._step = StepCopy;
  // The copy runs over several steps, waiting for the worker's step whenever it waits. The bound
  // of 1000 calls makes a machine that never leaves StepCopy fail instead of hang.
  for (int calls = 0; calls < 1000 && setup._step == StepCopy; ++calls)
  {
    setup.Step();
    if (setup.Copier().StepWaits()) setup.Copier().WaitForStep();
  }
  EXPECT_EQ(StepResult, setup._step);
  EXPECT_EQ(ResultInternalError, setup._result);
  EXPECT_FALSE(setup.Step());
  ASSERT_EQ(1u, platform.boxes.size());
  // The text begins with the message, followed by the exception's own text, which is not checked.
  EXPECT_EQ(0, platform.boxes[0].text.Find(L"RESULT_INTERERR\n")) << platform.boxes[0].text.Str();
  EXPECT_FALSE(std::filesystem::exists("install/data")) << "the folder the copy made is rolled back";
}

// Each item here is skipped without a copy, one per call: a variant of another language, a file
// marked for German, and an item whose condition file is missing. When the list is empty, the step
// moves on to StepCopyEnd.
TEST_F(StepMachineTest, ItemsOfOtherLanguagesAndUnmetConditionsAreSkipped)
{
  auto add = [this](const wchar_t *source, const wchar_t *condition = L"") {
    auto item = std::make_unique<CSetupFileItem>();
    item->_source = source;
    item->_destination = source;
    item->_condition = condition;
    setup._fileItems.Add(std::move(item));
  };
  add(L"readme.french.txt");
  add(L"data.txt#German");
  // The condition names a file that the install folder does not have, so the item is skipped.
  add(L"game.cfg", L"game.cfg"); // the install folder has no game.cfg
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StepCopy, setup.RunStep(StepCopy));
  EXPECT_TRUE(setup._fileItems.IsEmpty());
  EXPECT_EQ(ResultOK, setup._result) << "nothing was to be copied";
  EXPECT_EQ(StepCopyEnd, setup.RunStep(StepCopy));
}

// A source that does not exist makes the worker report an error. Answered with Abort, it ends the
// installation with an error and empties the list.
TEST_F(StepMachineTest, AFileThatCannotBeCopiedEndsTheInstallationWhenTheUserAborts)
{
  auto item = std::make_unique<CSetupFileItem>();
  item->_source = L"missing.exe";
  item->_destination = L"game.exe";
  setup._fileItems.Add(std::move(item));
  platform.answers = {IdAbort};
  int next = StepCopy;
  // Polls as the copy page would, up to 1000 times, until the step leaves StepCopy.
  for (int calls = 0; next == StepCopy && calls < 1000; ++calls)
  {
    next = setup.RunStep(StepCopy);
    if (next == StepCopy) std::this_thread::sleep_for(std::chrono::milliseconds(5)); // as the copy page's timer
  }
  EXPECT_EQ(StepResult, next);
  EXPECT_EQ(ResultError, setup._result);
  ASSERT_EQ(1u, platform.boxes.size());
  // The box may also carry abort, retry and ignore buttons, so only the icon bits are compared.
  EXPECT_EQ(MbIconError, platform.boxes[0].type & MbIconError);
  EXPECT_TRUE(setup._fileItems.IsEmpty());
}

// ChooseLanguageVariant decides whether an item is installed, and from which source. A variant
// with the language suffix replaces its base file, a "#Language" file stands for its base, and
// files of other languages are skipped. The destination keeps the base name.
TEST_F(StepMachineTest, LanguageVariants)
{
  WriteFile("setup/readme.french.txt");
  WriteFile("setup/notes.txt#French");
  struct
  {
    const char *name;
    const wchar_t *source, *destination;
    bool installed;
    const wchar_t *chosenSource, *chosenDestination;
  } cases[] = {
    {"a variant is not installed by itself", L"readme.french.txt", L"readme.french.txt", false, L"", L""},
    {"a suffix of the table not in force is no suffix", L"readme.lng_fr.txt", L"readme.lng_fr.txt", true,
      L"readme.lng_fr.txt", L"readme.lng_fr.txt"},
    {"the suffix ignores case", L"README.FRENCH.TXT", L"x", false, L"", L""},
    {"the variant replaces its base file", L"readme.txt", L"docs\\readme.txt", true, L"readme.french.txt",
      L"docs\\readme.txt"},
    {"the language after a hash", L"notes.txt", L"notes.txt", true, L"notes.txt#French", L"notes.txt"},
    {"no variant: the file itself", L"game.exe", L"game.exe", true, L"game.exe", L"game.exe"},
    {"a file of another language", L"data.txt#German", L"data.txt#German", false, L"", L""},
    {"a file of this language loses the hash part of its destination", L"data.txt#french", L"data.txt#French",
      true, L"data.txt#french", L"data.txt"},
  };
  // French with the suffix ".french". Sources are looked up in "setup\\", where the two variant
  // files were written.
  GCurrentLanguage = "French";
  GLanguageSuffix = L".french";
  setup._setupFolder = L"setup\\";
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    CStringW source = c.source, destination = c.destination;
    EXPECT_EQ(c.installed, ChooseLanguageVariant(setup, source, destination));
    // For a skipped item, the strings are not checked.
    if (!c.installed) continue;
    EXPECT_EQ(c.chosenSource, source);
    EXPECT_EQ(c.chosenDestination, destination);
  }
  // With the short suffix table in force, "lng_fr" is a suffix and the file counts as a variant.
  // The global is set back to the long table afterwards; EXPECT does not stop the test, so the
  // reset always runs.
  GLanguageSuffixTable = ShortLanguageSuffixes;
  CStringW source = L"readme.lng_fr.txt", destination = source;
  EXPECT_FALSE(ChooseLanguageVariant(setup, source, destination)) << "the short table in force";
  GLanguageSuffixTable = LongLanguageSuffixes;
}

// Sources in a folder missing beside the setup program cause no attempts to open a variant. A
// folder that exists is still searched after them, and a missing one keeps its sources unchanged.
TEST_F(StepMachineTest, LanguageVariantsOfAFolderMissingBesideTheSetupAreNotOpened)
{
  // Items of a bank volume: their folder is not beside the setup program, and no file of a run
  // of them is tried. A folder that is there is searched as before, also after a missing one.
  WriteFile("setup/docs/notes.txt#French");
  GCurrentLanguage = "French";
  GLanguageSuffix = L".french";
  setup._setupFolder = L"setup\\";
  for (const wchar_t *name : {L"data\\a.pak", L"data\\b.pak", L"data\\c.pak"})
  {
    CStringW source = name, destination = name;
    EXPECT_TRUE(ChooseLanguageVariant(setup, source, destination));
    EXPECT_EQ(name, source);
  }
  // None of the three sources in the missing data folder was opened.
  EXPECT_EQ(0, platform.readOpens);
  CStringW source = L"docs\\notes.txt", destination = source;
  EXPECT_TRUE(ChooseLanguageVariant(setup, source, destination));
  EXPECT_EQ(L"docs\\notes.txt#French", source);
  source = L"data\\d.pak";
  // The missing data folder is still skipped after a folder that was searched.
  EXPECT_TRUE(ChooseLanguageVariant(setup, source, destination));
  EXPECT_EQ(L"data\\d.pak", source);
}

// With an empty suffix, only the "#Language" variants are opened. The source itself is kept when
// it exists; the hash variant replaces it only when it is missing, and a source with neither stays
// as it is.
TEST_F(StepMachineTest, WithoutASuffixTheSourceItselfIsNotOpenedToChooseIt)
{
  // A language without a suffix: the first variant would be the source itself, which the copy
  // opens anyway. The hash variant still takes the place of a source that is missing.
  WriteFile("setup/game.exe");
  WriteFile("setup/notes.txt#English");
  WriteFile("setup/both.txt");
  WriteFile("setup/both.txt#English");
  GCurrentLanguage = "English";
  GLanguageSuffix = L"";
  setup._setupFolder = L"setup\\";
  struct
  {
    const wchar_t *source, *chosen;
  } cases[] = {
    {L"game.exe", L"game.exe"},
    {L"notes.txt", L"notes.txt#English"},
    {L"both.txt", L"both.txt"},
    {L"missing.txt", L"missing.txt"},
  };
  for (const auto &c : cases)
  {
    CStringW source = c.source, destination = c.source;
    EXPECT_TRUE(ChooseLanguageVariant(setup, source, destination)) << c.source;
    EXPECT_EQ(c.chosen, source) << c.source;
    EXPECT_EQ(c.source, destination) << c.source;
  }
  // Every path the platform opened must hold a '#'; the plain sources are never opened.
  for (const CStringW &path : platform.readOpenPaths) EXPECT_NE(-1, path.Find(L'#')) << std::wstring(path.Str()) << " was opened";
  // Four sources, and one open for the hash variant of each.
  EXPECT_EQ(4, platform.readOpens) << "one look for each hash variant";
}

// CopyDestination joins the item's base folder, or else the install folder, with the destination,
// with one backslash between them. "C:\Games\X\" and "\a.exe" give "C:\Games\X\a.exe".
TEST_F(StepMachineTest, CopyDestinations)
{
  struct
  {
    const wchar_t *installFolder, *baseFolder, *destination, *path;
  } cases[] = {
    {L"C:\\Games\\X", L"", L"bin\\a.exe", L"C:\\Games\\X\\bin\\a.exe"},
    {L"C:\\Games\\X\\", L"", L"a.exe", L"C:\\Games\\X\\a.exe"},
    {L"C:\\Games\\X\\", L"", L"\\a.exe", L"C:\\Games\\X\\a.exe"},
    {L"C:\\Games\\X", L"D:\\Docs\\Game", L"save.txt", L"D:\\Docs\\Game\\save.txt"},
    {L"C:\\Games\\X", L"D:\\", L"\\save.txt", L"D:\\save.txt"},
  };
  for (const auto &c : cases)
  {
    setup._installFolder = c.installFolder;
    CSetupFileItem item;
    item._baseFolder = c.baseFolder;
    EXPECT_EQ(c.path, CopyDestination(setup, item, c.destination)) << c.destination;
  }
}

// Before copying an item, the copy step finds the item's disc: on a drive by volume label and
// marker file, through the insert dialog if needed, or not at all when the item has no disc. Each
// item then fails its condition and is skipped, so each call handles one item.
TEST_F(StepMachineTest, ItemsFindTheirDiscs)
{
  setup._discs.Add(std::make_unique<CCdRom>(L"DISC1", L"disc1.id", L""));
  setup._discs.Add(std::make_unique<CCdRom>(L"DISC2", L"disc2.id", L"data\\"));
  CCdRom *disc1 = setup._discs[0], *disc2 = setup._discs[1];
  auto add = [this](CCdRom *disc, const wchar_t *condition) {
    auto item = std::make_unique<CSetupFileItem>();
    item->_source = L"a.txt";
    item->_disc = disc;
    item->_condition = condition; // a condition that fails: the item is skipped once its disc is there
    setup._fileItems.Add(std::move(item));
  };
  platform.drives = {L"drive1\\"};
  // The label is lower case against the disc name "DISC1", and it still matches.
  platform.volumeLabels[L"drive1\\"] = L"disc1"; // the label compares without case
  WriteFile("drive1/disc1.id");
  add(disc1, L"missing");
  add(nullptr, L"missing");
  add(disc2, L"missing");
  add(disc2, L"missing");

  EXPECT_EQ(StepCopy, setup.RunStep(StepCopy));
  EXPECT_EQ(disc1, setup._currentDisc);
  // The disc's root is the drive where its marker file was found.
  EXPECT_EQ(L"drive1\\", setup._discRoot);

  // An item without a disc after one on a disc: nothing to look for, the setup folder serves.
  EXPECT_EQ(StepCopy, setup.RunStep(StepCopy));
  EXPECT_EQ(nullptr, setup._currentDisc);
  EXPECT_TRUE(platform.discDialogs.empty());

  // The second disc is nowhere: the dialog asks for it; here the user inserts it.
  platform.insertDiscDialog = [](CSetupObject &, const CCdRom &, CStringW &root) {
    root = L"drive2\\";
    return static_cast<int>(IdOk);
  };
  // DISC2 is on no drive, so the platform's dialog is asked for it. It returns OK with the root
  // "drive2\".
  EXPECT_EQ(StepCopy, setup.RunStep(StepCopy));
  EXPECT_EQ(std::vector<CStringW>{L"DISC2"}, platform.discDialogs);
  EXPECT_EQ(disc2, setup._currentDisc);
  EXPECT_EQ(L"drive2\\", setup._discRoot);

  // The next item of the same disc needs no search.
  EXPECT_EQ(StepCopy, setup.RunStep(StepCopy));
  // The same disc stays current, so no second dialog is shown.
  EXPECT_EQ(1u, platform.discDialogs.size());
  EXPECT_EQ(ResultOK, setup._result);
}

// When the insert dialog returns without a disc, the installation ends: Cancel as the user's
// cancel, and -1, a box that could not be shown, as an error. The remaining items are dropped.
TEST_F(StepMachineTest, ADiscTheUserDoesNotInsertEndsTheInstallation)
{
  // Cancel in the box is the user's cancel; a box that could not be shown is an error.
  struct { const char *name; int answer; int result; } cases[] = {
    {"cancelled", IdCancel, ResultCancelled},
    {"box not shown", -1, ResultError},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    object._discs.Add(std::make_unique<CCdRom>(L"DISC1", L"disc1.id", L""));
    auto item = std::make_unique<CSetupFileItem>();
    item->_source = L"a.txt";
    item->_disc = object._discs[0];
    object._fileItems.Add(std::move(item));
    int answer = c.answer;
    fake.insertDiscDialog = [answer](CSetupObject &, const CCdRom &, CStringW &) { return answer; };
    EXPECT_EQ(StepResult, object.RunStep(StepCopy));
    EXPECT_EQ(c.result, object._result);
    EXPECT_EQ(std::vector<CStringW>{L"DISC1"}, fake.discDialogs);
    EXPECT_TRUE(object._fileItems.IsEmpty());
  }
}

// Once the disc is found, in a folder named after the disc beside the setup program, a folder item
// is replaced by one item per file, each keeping the disc and mapped under the destination folder.
// The items are placed before the ones that followed the folder.
TEST_F(StepMachineTest, AFolderOfADiscIsExpandedOnceTheDiscIsThere)
{
  // The disc was copied beside the setup program: folder DISC1 with the marker file.
  WriteFile("setup/DISC1/disc1.id");
  WriteFile("setup/DISC1/data/maps/a.map");
  WriteFile("setup/DISC1/data/b.txt");
  setup._setupFolder = L"setup\\";
  setup._discs.Add(std::make_unique<CCdRom>(L"DISC1", L"disc1.id", L""));
  auto folder = std::make_unique<CSetupFileItem>();
  folder->_source = L"data";
  folder->_destination = L"gamedata";
  folder->_disc = setup._discs[0];
  folder->_isFolder = true;
  setup._fileItems.Add(std::move(folder));
  auto last = std::make_unique<CSetupFileItem>();
  last->_source = L"last.txt";
  setup._fileItems.Add(std::move(last));

  EXPECT_EQ(StepCopy, setup.RunStep(StepCopy));
  // The disc's root is its folder beside the setup program, since that folder holds the marker
  // file.
  EXPECT_EQ(L"setup\\DISC1\\", setup._discRoot);
  ASSERT_EQ(3, setup._fileItems.GetSize());
  EXPECT_EQ(L"data\\b.txt", setup._fileItems[0]->_source);
  EXPECT_EQ(L"gamedata\\b.txt", setup._fileItems[0]->_destination);
  EXPECT_EQ(L"data\\maps\\a.map", setup._fileItems[1]->_source);
  EXPECT_EQ(setup._discs[0], setup._fileItems[1]->_disc);
  EXPECT_EQ(L"last.txt", setup._fileItems[2]->_source) << "the files come before the items after the folder";
}

// The result step shows one exclamation box for each failed result and none for success. Finish
// actions run only after success, up to ten. A DirectX error shows its box and then counts as
// success.
TEST_F(StepMachineTest, ResultMessagesAndTheFinishActions)
{
  struct
  {
    const char *name;
    int result;
    bool showResultOk;
    int actions;
    Texts boxes;
    int finalResult;
    int actionsToRun;
  } cases[] = {
    {"success without finish actions", ResultOK, true, 0, {}, ResultOK, 0},
    {"success: the dialog chooses (nothing here)", ResultOK, true, 2, {}, ResultOK, 0},
    {"success without the dialog: every action", ResultOK, false, 3, {}, ResultOK, 3},
    {"a value outside the results counts as success", 7, false, 1, {}, 7, 1},
    {"internal error", ResultInternalError, false, 3, {L"RESULT_INTERERR"}, ResultInternalError, 0},
    {"cancelled", ResultCancelled, false, 3, {L"RESULT_CANCELUSER"}, ResultCancelled, 0},
    {"error", ResultError, false, 3, {L"RESULT_ERROR"}, ResultError, 0},
    {"errors ignored", ResultErrorIgnored, false, 3, {L"RESULT_ERROR"}, ResultErrorIgnored, 0},
    {"only DirectX failed: then a success", ResultDirectXError, false, 2, {L"RESULT_DIRECTX_ERROR"}, ResultOK, 2},
    {"eleven actions: ten run", ResultOK, false, 11, {}, ResultOK, 10},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    object._result = c.result;
    object._showResultOk = c.showResultOk;
    // Each action is ticked, so without the dialog every one runs.
    for (int i = 0; i < c.actions; ++i) object._finishActions.push_back(L"E:+:D:game.exe|Play");
    EXPECT_EQ(StepDone, object.RunStep(StepResult));
    EXPECT_EQ(c.finalResult, object._result);
    EXPECT_EQ(c.boxes, BoxTextsOfType(fake, MbIconExclamation));
    int toRun = 0;
    // `_finishActionRun` holds a 0 or 1 for each action; their sum is the number to run.
    for (int flag : object._finishActionRun) toRun += flag;
    EXPECT_EQ(c.actionsToRun, toRun);
    // This step must add no warning of its own, because the DirectX step has already given it.
    EXPECT_TRUE(object._warnings.empty()) << "the DirectX step warned already";
  }
}

// The result step cleans up after a success and after a cancel alike. It removes the listed temp
// files, skipping a missing one, and the listed folders only when empty. It also removes the
// installer's folder in the temp folder, named after the product with ':' replaced by a space, so
// "Game: Gold" gives "Game  Gold - Installer".
TEST_F(StepMachineTest, EveryInstallationEndsWithTheCleanUp)
{
  for (int result : {ResultOK, ResultCancelled})
  {
    SCOPED_TRACE(result);
    WriteFile("install/setup.tmp");
    WriteFile("install/keep/file.txt");
    std::filesystem::create_directories("install/empty");
    WriteFile("temp/Game  Gold - Installer/bin/a.exe");
    GProductName = L"Game: Gold";
    // The temp folder is a folder of the working folder, so the test can check what is removed
    // from it.
    platform.tempFolder = L"temp\\";
    setup._result = result;
    setup._tempFiles = {L"setup.tmp", L"missing.tmp"};
    setup._tempFolders = {L"empty", L"keep"};
    EXPECT_EQ(StepDone, setup.RunStep(StepResult));
    EXPECT_FALSE(std::filesystem::exists("install/setup.tmp"));
    EXPECT_FALSE(std::filesystem::exists("install/empty"));
    EXPECT_TRUE(std::filesystem::exists("install/keep/file.txt")) << "only empty folders go";
    EXPECT_FALSE(std::filesystem::exists("temp/Game  Gold - Installer")) << "the installer's data go with their folder";
    EXPECT_TRUE(std::filesystem::exists("temp"));
  }
}

// With a failed result, the result step removes the logged game file in the rollback and the
// installer's temp folder in the clean-up, both through the platform's removal calls. The product
// name is "Application" by default, which gives "Application - Installer".
TEST_F(StepMachineTest, RollbackAndCleanUpRemoveThroughThePlatform)
{
  removaltest::RecordingRemovalPlatform removal;
  platform.removal = &removal;
  WriteFile("install/game.exe");
  WriteFile("temp/Application - Installer/data.bin");
  platform.tempFolder = L"temp\\";
  auto log = std::make_unique<CSetupLogFileItem>(CStringWArray(), L"UnInstall.log", L"UnInstall.exe", L"Game",
    L"Game", false);
  log->AddEntry(L"F:" + CStringW(std::filesystem::absolute("install/game.exe").wstring()));
  setup._logs.Add(std::move(log));
  setup._result = ResultError;
  EXPECT_EQ(StepDone, setup.RunStep(StepResult));
  EXPECT_FALSE(std::filesystem::exists("install/game.exe")) << "rolled back";
  EXPECT_FALSE(std::filesystem::exists("temp/Application - Installer")) << "cleaned up";
  // One call for the rolled-back game file and one for the data file in the temp folder.
  EXPECT_EQ(2, removal.removeCalls) << "both files went through the platform's removal calls";
}
