// Tests of the start-up: command line into the setup object, language and stringtable, the
// step loop with its messages, and the start after an update run.
#include "Setup/Setup/Steps/setupStartUp.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "El/Stringtable/stringtable.hpp"
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Common/exitCodes.hpp"
#include "Setup/Common/programFailure.hpp"
#include "Setup/Common/textConvert.hpp"
#include "tests/Setup/fakeSetupPlatform.hpp"

namespace
{
// A CSV stringtable whose LANGUAGE row names one column per language; each further row is a key
// followed by one quoted text per language, with %0 and %1 as placeholders.
const char Table[] =
  "LANGUAGE,English,French\n"
  "SETUP_STR_APP_NAME,\"Setup\",\"Installation\"\n"
  "SETUP_STR_ERR_FILE_READ,\"Cannot read %1 for %0.\",\"Lecture impossible : %1\"\n"
  "SETUP_STR_RESULT_INTERERR,\"Internal error.\",\"Erreur interne.\"\n";

void WriteFile(const char *name, const std::string &bytes)
{
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool FileExists(const char *name) { return std::ifstream(name).is_open(); }

class SetupStartUpTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // setup.csv, the loaded tables and GRelaunchedElevated all outlive a single test, so each test
    // starts without them.
    std::remove("setup.csv");
    ClearStringtables();
    GRelaunchedElevated = false;
  }
  void TearDown() override
  {
    std::remove("setup.csv");
    ClearStringtables();
    // Clears the chosen language so that the next test sees only what its own InitLanguage
    // chooses.
    GCurrentLanguage = RString();
  }

  FakeSetupPlatform platform;
  // platform is declared first, so it is already built when setup is built and given it, since
  // members are constructed in declaration order.
  CSetupObject setup{platform};
};
} // namespace

TEST_F(SetupStartUpTest, CommandLineIntoTheSetupObject)
{
  // -runas sets the global GRelaunchedElevated rather than a member, and the relative data module
  // path is joined to the fake's folder C:\setup.
  ApplySetupCommandLine(setup, ParseSetupCommandLine({L"-updater", L"-runas", L"data\\module.dll", L"-debug"}));
  EXPECT_TRUE(setup._updater);
  EXPECT_TRUE(setup._runAfterUpdate);
  EXPECT_TRUE(setup._debug);
  EXPECT_TRUE(GRelaunchedElevated);
  EXPECT_EQ(L"C:\\setup\\data\\module.dll", setup._dataModulePath) << "made absolute at start-up";

  // Applying a second line to the same object clears the earlier data module and run log paths,
  // and -doNotRunM turns off the run after the update even though -updater is given.
  ApplySetupCommandLine(setup, ParseSetupCommandLine({L"-doNotRunM", L"-updater"}));
  EXPECT_FALSE(setup._runAfterUpdate);
  EXPECT_TRUE(setup._dataModulePath.IsEmpty());
  EXPECT_TRUE(setup._runLogPath.IsEmpty());
}

TEST_F(SetupStartUpTest, TheFolderOfTheCommandLineComesFirst)
{
  // As the elevated copy is started: its paths are relative to the folder its starter ran in.
  // (The fake's folder pkg lies below the test's own.)
  std::filesystem::create_directories("pkg/logs");
  // -folder comes after the relative paths on the line yet is applied before them: the fake's
  // current folder becomes pkg and both paths are joined to it.
  ApplySetupCommandLine(setup,
    ParseSetupCommandLine({L"Data.dll", L"-LOG", L"logs\\setup.log", L"-folder", L"pkg", L"-runas"}));
  EXPECT_EQ(L"pkg", platform.currentFolder);
  EXPECT_EQ(L"pkg\\Data.dll", setup._dataModulePath);
  EXPECT_EQ(L"pkg\\logs\\setup.log", setup._runLogPath);
  EXPECT_TRUE(GRelaunchedElevated);

  // An option that comes last takes nothing.
  SetupCommandLine line = ParseSetupCommandLine({L"-debug", L"-folder"});
  EXPECT_TRUE(line.debug);
  EXPECT_TRUE(line.folder.IsEmpty());
  EXPECT_TRUE(line.dataModulePath.IsEmpty());
  std::filesystem::remove_all("pkg");
}

TEST_F(SetupStartUpTest, StringtableBesideTheProgramInTheUsersLanguage)
{
  WriteFile("setup.csv", Table);
  // A resource table is offered too, but the file beside the program takes precedence.
  platform.resources["SETUP.CSV"] = "LANGUAGE,French\nSETUP_STR_APP_NAME,\"from the resource\"\n";
  // The French id selects the French column, so SETUP_STR_APP_NAME becomes "Installation".
  platform.languageId = 0x040C;
  setup.InitLanguage();
  EXPECT_STREQ("French", GCurrentLanguage);
  EXPECT_EQ(L"Installation", Localize(L"SETUP_STR_APP_NAME"));
  EXPECT_TRUE(platform.resourceModule.IsEmpty() && platform.removed.empty()) << "the resource is not looked at";
  EXPECT_EQ(1, platform.waitCursors);
}

TEST_F(SetupStartUpTest, StringtableFromTheResource)
{
  platform.resources["SETUP.CSV"] = Table;
  // Without a temporary folder the resource cannot be written out, so no table loads and Localize
  // falls back to its built-in text.
  platform.tempFolder = L"";
  setup._dataModulePath = L"C:\\setup\\data.dll";
  setup.InitLanguage();
  EXPECT_EQ(L"%0 Setup", Localize(L"SETUP_STR_APP_NAME")) << "no temporary folder: no table, the built-in text";

  // With ".\\" as the temporary folder, the resource is read from the data module, written as
  // __localizeSetup.csv, loaded and then removed, as the checks below show.
  platform.tempFolder = L".\\";
  setup.InitLanguage();
  EXPECT_STREQ("English", GCurrentLanguage);
  EXPECT_EQ(L"C:\\setup\\data.dll", platform.resourceModule);
  EXPECT_EQ(L"Setup", Localize(L"SETUP_STR_APP_NAME"));
  ASSERT_EQ(1u, platform.removed.size());
  EXPECT_EQ(L".\\__localizeSetup.csv", platform.removed[0]);
  EXPECT_FALSE(FileExists("__localizeSetup.csv")) << "the temporary copy is deleted after loading";
}

TEST_F(SetupStartUpTest, NoStringtableAtAll)
{
  setup.InitLanguage();
  // With no file and no resource, the built-in text is used.
  EXPECT_EQ(L"%0 Setup", Localize(L"SETUP_STR_APP_NAME")) << "the built-in text";
}

TEST_F(SetupStartUpTest, NoScriptEndsWithTheFileNotFoundAndTheFailure)
{
  WriteFile("setup.csv", Table);
  setup.InitLanguage();
  // GProductName is global, so it is set back to "Application" once the run is over.
  GProductName = L"Game %0";
  EXPECT_EQ(ExitFailed, RunSetupSteps(setup));
  GProductName = L"Application";
  ASSERT_EQ(2u, platform.boxes.size());
  // The script is looked for as setup.dat in the folder C:\setup\; the first box names it with the
  // error icon and the second gives the general failure with the exclamation icon.
  EXPECT_EQ(L"File not found: C:\\setup\\setup.dat.", platform.boxes[0].text);
  EXPECT_EQ(MbIconError, platform.boxes[0].type);
  EXPECT_EQ(L"The installation failed.", platform.boxes[1].text) << "a missing file is no internal error";
  EXPECT_EQ(MbIconExclamation, platform.boxes[1].type);
  EXPECT_EQ(ResultError, setup._result);
  EXPECT_EQ(StepDone, setup._step);
  EXPECT_EQ(L"C:\\setup\\", setup._setupFolder);
  EXPECT_TRUE(platform.started.empty());
}

TEST_F(SetupStartUpTest, ScriptWithoutSignatureFile)
{
  WriteFile("setup.csv", Table);
  setup.InitLanguage();
  // setup.dat is present but its .vxsign file is not, so Prepare fails and names the signature
  // file joined to the "." folder.
  platform.currentFolder = L".";
  WriteFile("setup.dat", "A:Game\r\n");
  std::remove("setup.dat.vxsign");
  EXPECT_FALSE(setup.Prepare());
  ASSERT_EQ(1u, platform.boxes.size());
  EXPECT_EQ(L"File not found: .\\setup.dat.vxsign.", platform.boxes[0].text);
  EXPECT_EQ(ResultError, setup._result);
  std::remove("setup.dat");
}

TEST_F(SetupStartUpTest, AMissingFileIsNamedInItsFolderAndTheRunLogEndsWithTheExitCode)
{
  // A data module named on the command line that is not there is named, not the script that
  // would have been looked for beside the program; the run log (-log) gets every box and the
  // exit code, as a publisher's script reads it after a silent run.
  struct
  {
    const char *name;
    std::vector<CStringW> args;
    const wchar_t *box;
  } cases[] = {
    {"no data module", {L"-log", L"run.log", L"-folder", L"."}, L"File not found: .\\setup.dat."},
    {"a data module not there", {L"-log", L"run.log", L"-folder", L"pkg", L"Data.dll"}, L"File not found: pkg\\Data.dll."},
  };
  std::filesystem::create_directories("pkg");
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::remove("run.log");
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    // A fresh fake and object for each case, so boxes and the log state do not carry over.
    ApplySetupCommandLine(object, ParseSetupCommandLine(c.args));
    EXPECT_EQ(ExitFailed, RunSetupSteps(object));
    ASSERT_EQ(2u, fake.boxes.size());
    EXPECT_EQ(c.box, fake.boxes[0].text);
    EXPECT_EQ(L"The installation failed.", fake.boxes[1].text);
    EXPECT_TRUE(fake.openAppends.empty()) << "closed after each line: an elevated copy writes to it too";
    // The log lies in the -folder folder; args[3] is the value that follows -folder in both cases.
    std::ifstream in(c.args[3] == L"." ? "run.log" : "pkg/run.log", std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each box is logged in UTF-8 after "Box: ", lines end in CR LF, and the last line gives exit
    // code 1 with its meaning.
    EXPECT_EQ("Setup started: \r\nBox: " + std::string(WideToUtf8(c.box).Data()) + "\r\n"
              "Box: The installation failed.\r\n"
              "Exit code 1: the installation failed (the messages above say why)\r\n", log);
  }
  std::filesystem::remove_all("pkg");
  std::remove("run.log");
}

TEST_F(SetupStartUpTest, AfterAnUpdateRunTheScriptsProgramStarts)
{
  // A program that does not start is a warning, as any other part beside the game's files.
  struct { bool updater, runAfter; int result; const wchar_t *program; bool started; bool starts; int exitCode; } cases[] = {
    {true, true, ResultOK, L"game.exe", true, true, ExitSucceeded},
    {true, true, ResultOK, L"game.exe", true, false, ExitWarnings},
    {true, false, ResultOK, L"game.exe", false, true, ExitSucceeded},
    {false, true, ResultOK, L"game.exe", false, true, ExitSucceeded},
    {true, true, ResultCancelled, L"game.exe", false, true, ExitCancelled},
    {true, true, ResultOK, L"", false, true, ExitSucceeded},
  };
  // The program is started only for an update run with the run-after flag, a result of ResultOK
  // and a non-empty program; a failed start turns success into ExitWarnings.
  for (const auto &c : cases)
  {
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    object._updater = c.updater;
    object._runAfterUpdate = c.runAfter;
    object._result = c.result;
    object._afterUpdateProgram = c.program;
    object._step = StepDone + 1; // no step: straight to the result step, then the end
    fake.startWorks = c.starts;
    EXPECT_EQ(c.exitCode, RunSetupSteps(object));
    EXPECT_EQ(c.started ? 1u : 0u, fake.started.size());
    if (c.started)
    {
      // The first of the pair is the working folder, the fake's install folder, and the second is
      // the program.
      EXPECT_EQ(L"C:\\Program Files\\Kestrava Interactive", fake.started[0].first);
      EXPECT_EQ(L"game.exe", fake.started[0].second);
    }
  }
}

TEST_F(SetupStartUpTest, TheExitCodeTellsSuccessWarningsFailureAndCancel)
{
  // ResultOK maps to success, or to warnings once something warned; ResultDirectXError with a
  // warning also gives warnings; a cancel stays a cancel after a warning; the three error results
  // fail whether or not anything warned.
  struct { const char *name; int result; bool warned; int exitCode; } cases[] = {
    {"installed", ResultOK, false, ExitSucceeded},
    {"installed, a shortcut not made", ResultOK, true, ExitWarnings},
    {"installed without DirectX (its step warned)", ResultDirectXError, true, ExitWarnings},
    {"cancelled", ResultCancelled, false, ExitCancelled},
    {"cancelled after a warning", ResultCancelled, true, ExitCancelled},
    {"failed, rolled back", ResultError, true, ExitFailed},
    {"internal error", ResultInternalError, false, ExitFailed},
    {"files skipped after errors", ResultErrorIgnored, false, ExitFailed},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    object._result = c.result;
    // A single Warn call is enough to turn an otherwise successful result into ExitWarnings.
    if (c.warned) object.Warn(L"shortcut", L"C:\\Start Menu\\Game.lnk");
    object._step = StepDone + 1; // no step: straight to the result step, then the end
    EXPECT_EQ(c.exitCode, RunSetupSteps(object));
  }

  // The wizard closed without Finish.
  setup._step = StepWizard;
  EXPECT_EQ(ExitCancelled, RunSetupSteps(setup));

  // The wizard's window could not be made: a failure, not the user's cancel.
  {
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    fake.wizardCreated = false;
    object._step = StepWizard;
    EXPECT_EQ(ExitFailed, RunSetupSteps(object));
  }

  // The version the script requires is not installed: nothing is installed.
  FakeSetupPlatform fake;
  CSetupObject object(fake);
  // A required version checked against an install folder that does not exist fails the version
  // step before anything is installed.
  object._installFolder = L"no such folder";
  object._requiredVersion = L"1.5";
  object._step = StepVersionCheck;
  EXPECT_EQ(ExitFailed, RunSetupSteps(object));
}

TEST_F(SetupStartUpTest, AnExceptionIsShownAndEndsWithTheFailureCode)
{
  WriteFile("setup.csv", Table);
  setup.InitLanguage();
  // The first callable throws, and RunCatchingExceptions passes the exception's text to the second
  // one and returns ExitFailed; the box puts the table's internal error text and that text on two
  // lines.
  int code = RunCatchingExceptions([]() -> int { throw std::runtime_error("bad allocation in the copy"); },
    [this](const std::string &error) { ShowInternalError(setup, error); });
  EXPECT_EQ(ExitFailed, code) << "not abort's 3, which is the uninstall program's refusal";
  ASSERT_EQ(1u, platform.boxes.size());
  EXPECT_EQ(L"Internal error.\nbad allocation in the copy", platform.boxes[0].text);
  EXPECT_EQ(MbIconError, platform.boxes[0].type);
}

TEST_F(SetupStartUpTest, WithoutRightsTheExitCodeIsTheElevatedCopys)
{
  // The first instance ends quietly, but how the installation it handed over ended is what
  // whoever started it learns; a refused rights prompt is a cancel.
  for (int code : {int(ExitSucceeded), int(ExitFailed), int(ExitCancelled), static_cast<int>(0xC0000005u)})
  {
    SCOPED_TRACE(code);
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    fake.adminRights = false;
    fake.elevatedExitCode = code;
    // Without admin rights, exactly one elevated copy is started, no box is shown, and its exit
    // code is returned as it is.
    EXPECT_EQ(code, RunSetupSteps(object));
    EXPECT_EQ(1u, fake.elevatedStarts.size());
    EXPECT_TRUE(fake.boxes.empty());
  }
}
