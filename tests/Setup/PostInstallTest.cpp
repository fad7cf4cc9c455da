// Post-install programs: the run-after worker, the finish actions and the choice the result
// dialog leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Setup/Steps/setupPostInstall.hpp"
#include "Setup/Setup/Steps/setupStepParts.hpp"
#include "tests/Setup/installRecordSupport.hpp"

namespace
{
// Fixture over a scratch install record named "postInstall". It switches the global language
// suffix and loads a small English string table, so the message boxes the tests read hold exactly
// these texts.
class PostInstallTest : public InstallRecordFixture
{
protected:
  PostInstallTest() : InstallRecordFixture("postInstall")
  {
    // GLanguageSuffix is global. It is saved here and put back by the destructor, so the ".lng_fr"
    // suffix does not leak into other tests.
    savedSuffix = GLanguageSuffix;
    GLanguageSuffix = L".lng_fr";
    {
      // The inner braces close the stream before LoadStringtable opens the same file, so the whole
      // table is on disk by then. Binary mode writes the "\n" line ends as they are.
      std::ofstream table("postInstall.csv", std::ios::binary);
      table << "LANGUAGE,English\nSETUP_STR_RESULT_OK,Installed.\nSETUP_STR_ERR_FILE_WRITE,Cannot write %1.\n"
               "SETUP_STR_RESULT_INTERERR,Internal error.\n";
    }
    GCurrentLanguage = "English";
    LoadStringtable("global", "postInstall.csv", 0.0f, true, nullptr);
  }
  ~PostInstallTest() override { GLanguageSuffix = savedSuffix; }

  /// A run-after item as the "runapp" setting makes it, its program copied into the install folder.
  void RunApp(const wchar_t *file, const wchar_t *arguments, const wchar_t *condition)
  {
    auto item = std::make_unique<CSetupFileItem>();
    item->_destination = file;
    item->_arguments = arguments;
    item->_condition = condition;
    // _runApps keeps the order of these calls, and the tests expect the worker to run the programs
    // in that order.
    setup._runApps.Add(std::move(item));
    WriteFile((std::wstring(L"install\\") + file).c_str());
  }
  /// Steps 48 until the worker has run, as the step machine's timer would.
  int RunStep48()
  {
    // Each tick calls RunStep(StepRunApps) once and sleeps 1 ms. The loop stops at the first other
    // step or after 5000 ticks, so a worker that never ends makes this return StepRunApps instead
    // of hanging the test.
    int next = StepRunApps;
    for (int tick = 0; tick < 5000 && next == StepRunApps; ++tick)
    {
      next = setup.RunStep(StepRunApps);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return next;
  }
  /// The result step of a successful installation.
  void Finish(std::initializer_list<const wchar_t *> actions)
  {
    // Each string is one finish action line. As the tests below use it, it holds a letter for what
    // is done, a flag, a letter for the folder the target is under, then the target and an
    // optional "|" caption.
    for (const wchar_t *action : actions) setup._finishActions.push_back(action);
    // With a successful result, the result step ends the machine and returns StepDone.
    EXPECT_EQ(StepDone, setup.RunStep(StepResult));
  }
  // The texts of the fake platform's message boxes, in the order they were shown.
  std::vector<std::wstring> Boxes() const
  {
    std::vector<std::wstring> texts;
    for (const auto &box : platform.boxes) texts.push_back(box.text.Str());
    return texts;
  }

  CStringW savedSuffix; ///< the language suffix of the other tests
  // Shortcut to the fake system integration. It records runs, opened files, current folders and
  // result dialogs, and the tests script it through its callbacks.
  FakeSystemIntegration &system = platform.integration;
};
} // namespace

TEST_F(PostInstallTest, RunAfterProgramsRunInOrderAndAreDeletedWhetherOrNotTheyRan)
{
  // The folder "setup tools" holds a blank, so this program's path has to be quoted in its command
  // line.
  RunApp(L"setup tools\\first.exe", L"-a -b", L"");
  // missing.txt is never written, so this condition fails. The program is not run, but its file is
  // still deleted.
  RunApp(L"skipped.exe", L"", L"missing.txt");
  // install\first.exe is never written, because the first program lies under "setup tools", so
  // this condition fails too.
  RunApp(L"third.exe", L"x", L"first.exe");
  MakeFolder(L"install\\setup tools");
  WriteFile(L"install\\setup tools\\first.exe");
  std::vector<bool> existedWhileRunning;
  // At the moment the program runs, the fake records whether its file still exists. Deletion must
  // come only after the program ends.
  system.program = [&](const FakeSystemIntegration::Run &) {
    existedWhileRunning.push_back(Exists(L"install\\setup tools\\first.exe"));
    return true;
  };

  // Once the worker has been through every program, the step machine moves on to writing the logs.
  EXPECT_EQ(StepWriteLogs, RunStep48());

  ASSERT_EQ(system.runs.size(), 1u) << "the third program's condition names a file of the folder";
  // The application name is left empty and the program is named only in the command line. It runs
  // in the install folder and is waited for.
  EXPECT_EQ(system.runs[0].application, L"");
  EXPECT_EQ(system.runs[0].commandLine, L"\"" + Path(L"install\\setup tools\\first.exe") + L"\" -a -b")
    << "the program's path is quoted: its blank must not split it";
  EXPECT_EQ(system.runs[0].folder, Path(L"install\\"));
  EXPECT_TRUE(system.runs[0].wait);
  EXPECT_EQ(existedWhileRunning, std::vector<bool>{true});
  EXPECT_FALSE(Exists(L"install\\setup tools\\first.exe"));
  EXPECT_FALSE(Exists(L"install\\skipped.exe")) << "not run, still deleted";
  EXPECT_FALSE(Exists(L"install\\third.exe"));
}

TEST_F(PostInstallTest, FinishActionsRunAsTheirLinesSay)
{
  WriteFile(L"install\\readme.txt");
  WriteFile(L"install\\manual.lng_fr.pdf");
  // With the success message turned off, neither the result dialog nor the "Installed." box
  // appears, although two actions have captions.
  setup._showResultOk = false;
  // These lines show the following, per the expectations below. W runs the target and waits for
  // it, O opens a file, and a lower-case e runs without waiting. D takes the target from the
  // install folder and s from the setup folder. %L becomes the language suffix when such a file
  // exists, and nothing otherwise. The X line and the bare "W:" start nothing.
  Finish({L"W:+:D:tools\\config.exe|Configure", L"O: :D:readme%L.txt", L"O: :D:manual%L.pdf",
    L"e: :s:launcher.exe -fast -x|Play", L"E: :D:game.exe", L"X: :D:unknown.exe", L"W:"});

  ASSERT_EQ(system.runs.size(), 3u);
  EXPECT_EQ(system.runs[0].application, Path(L"install\\tools\\config.exe"));
  EXPECT_EQ(system.runs[0].commandLine, L"");
  EXPECT_TRUE(system.runs[0].wait);
  ASSERT_EQ(system.opened.size(), 2u);
  EXPECT_EQ(system.opened[0].first, Path(L"install\\readme.txt")) << "only the plain file exists";
  EXPECT_EQ(system.opened[0].second, Path(L"install\\"));
  EXPECT_EQ(system.opened[1].first, Path(L"install\\manual.lng_fr.pdf")) << "the language's file exists";
  EXPECT_EQ(system.runs[1].application, Path(L"setup\\launcher.exe"));
  // Arguments follow the first blank of the target, and the quoted path goes in front of them.
  // Without a blank, as in the other runs, the command line stays empty.
  EXPECT_EQ(system.runs[1].commandLine, L"\"" + Path(L"setup\\launcher.exe") + L"\" -fast -x");
  EXPECT_EQ(system.runs[1].folder, Path(L"setup\\"));
  EXPECT_FALSE(system.runs[1].wait);
  EXPECT_EQ(system.runs[2].application, Path(L"install\\game.exe"));
  EXPECT_EQ(system.runs[2].commandLine, L"") << "no blank: no command line";
  // The fake records each change of the current folder: the setup folder first, then the install
  // folder.
  EXPECT_EQ(system.currentFolders, (std::vector<CStringW>{Path(L"setup\\"), Path(L"install\\")}));
  EXPECT_EQ(system.resultDialogs, 0);
  EXPECT_TRUE(platform.boxes.empty()) << "no success message with the dialog turned off";
}

TEST_F(PostInstallTest, TheResultDialogChoosesAndAWaitedProgramEndsWithTheMessage)
{
  // The user unticks the first action and leaves the second ticked.
  system.resultDialog = [](CSetupObject &s) {
    // _finishActionRun holds one choice per action, in the order of the lines; 0 means the action
    // is unticked.
    s._finishActionRun[0] = 0;
    s._finishActionRun[1] = 1;
    s._finishActionRun[2] = 0;
  };
  // Only the second action is still ticked when the dialog closes, so second.exe is the one
  // program run. hidden.exe has no caption.
  Finish({L"W:+:D:first.exe|First", L"W: :D:second.exe|Second", L"W: :D:hidden.exe"});
  EXPECT_EQ(system.resultDialogs, 1);
  ASSERT_EQ(system.runs.size(), 1u);
  EXPECT_EQ(system.runs[0].application, Path(L"install\\second.exe"));
  // The run ends with the success message, shown once.
  EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Installed."});
}

TEST_F(PostInstallTest, NoFinishActionsMeansNoDialogAndNoMessage)
{
  // With no actions there is nothing to offer, so there is no dialog and no success message
  // either.
  Finish({});
  EXPECT_EQ(system.resultDialogs, 0);
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(PostInstallTest, CaptionsFollowTheFirstBarFromTheTargetOn)
{
  CStringW caption;
  // The caption is everything after the first "|" found from the target on, so later bars stay in
  // it.
  EXPECT_TRUE(FinishActionCaption(L"E:+:A:createdesktop|Desktop | icon", caption));
  EXPECT_EQ(caption, L"Desktop | icon");
  // No bar after the target means no caption, and the call returns false.
  EXPECT_FALSE(FinishActionCaption(L"E:+:A:createdesktop", caption));
  EXPECT_FALSE(FinishActionCaption(L"E:|:A", caption)) << "a bar before the target does not count";
}

TEST_F(PostInstallTest, CreatingDesktopShortcutsWritesTheLogsAgainSoTheyAreRemovedToo)
{
  MakeFolder(L"desktop");
  // The desktop shell folder is redirected into the scratch folder, so the shortcut is made there.
  system.shellFolders[SetupFolderDesktop] = Path(L"desktop");
  DeclareLog(L"UnInstall.log", L"Game");
  auto item = std::make_unique<CSetupFileItem>(&setup._currentLogs);
  item->_source = L"Dunmere";
  item->_destination = L"game.exe";
  setup._desktopShortcuts.Add(std::move(item));
  // The log is written once before the result step. CreateDesktop has to write it again so that it
  // also holds the shortcut.
  setup.WriteUninstallLogs();
  setup._showResultOk = false;

  // Only the CreateDesktop action makes shortcuts. The unknown A action does nothing, and neither
  // action starts a program.
  Finish({L"E: :A:CreateDesktop", L"E: :A:somethingelse"});

  EXPECT_TRUE(Exists(L"desktop\\Dunmere.lnk"));
  std::string log = ReadBytes(L"install\\UnInstall.log");
  // The rewritten log holds an F line with the shortcut's UTF-8 path and a CRLF end, so the
  // shortcut is removed along with the rest.
  EXPECT_NE(log.find("F:" + Utf8Path(L"desktop\\Dunmere.lnk") + "\r\n"), std::string::npos) << log;
  EXPECT_TRUE(system.runs.empty());
}

TEST_F(PostInstallTest, ACancelWaitsForTheRunningProgramAndStartsNoOtherBeforeTheRollback)
{
  DeclareLog(L"UnInstall.log", L"Game");
  WriteFile(L"install\\game.dat");
  setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\game.dat"));
  RunApp(L"first.exe", L"", L"");
  RunApp(L"second.exe", L"", L"");
  // The promise lets the test wait until the worker has really started the first program before it
  // cancels.
  std::promise<void> started;
  std::vector<bool> dataWhileRunning;
  system.program = [&](const FakeSystemIntegration::Run &run) {
    if (run.commandLine.Find(L"first.exe") >= 0) started.set_value();
    // The program takes its time; the user cancels meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // This is recorded after the sleep. Had the rollback not waited for the program, game.dat
    // would already be gone here.
    dataWhileRunning.push_back(Exists(L"install\\game.dat"));
    return true;
  };
  // The first call starts the worker and returns StepRunApps while the program is still running.
  ASSERT_EQ(StepRunApps, setup.RunStep(StepRunApps));
  started.get_future().wait();

  // The cancel is set as the user would set it, then the result step runs the rollback. It has to
  // wait for the worker, and second.exe must never start.
  setup._result = ResultCancelled;
  EXPECT_EQ(StepDone, setup.RunStep(StepResult));

  ASSERT_EQ(system.runs.size(), 1u) << "no program starts after the cancel";
  EXPECT_EQ(dataWhileRunning, std::vector<bool>{true}) << "the rollback waited for the running program";
  // The rollback replays the log and removes game.dat. The run-after programs are deleted whether
  // or not they ran.
  EXPECT_FALSE(Exists(L"install\\game.dat"));
  EXPECT_FALSE(Exists(L"install\\first.exe"));
  EXPECT_FALSE(Exists(L"install\\second.exe"));
}

TEST_F(PostInstallTest, ARunAfterProgramThatDoesNotStartIsAWarning)
{
  RunApp(L"first.exe", L"", L"");
  RunApp(L"second.exe", L"", L"");
  // Starting first.exe fails because the fake returns false for it; second.exe starts normally.
  system.program = [](const FakeSystemIntegration::Run &run) { return run.commandLine.Find(L"first.exe") < 0; };
  EXPECT_EQ(StepWriteLogs, RunStep48());
  EXPECT_EQ(system.runs.size(), 2u) << "the next program still runs";
  // A start failure is only a warning naming the program's full path, and the result stays OK.
  EXPECT_EQ(setup._result, ResultOK);
  ASSERT_EQ(setup._warnings.size(), 1u);
  EXPECT_EQ(setup._warnings[0], L"run-after program not started: " + Path(L"install\\first.exe"));
}

TEST_F(PostInstallTest, ARunAfterThreadThatCannotBeMadeIsAWarning)
{
  RunApp(L"first.exe", L"", L"");
  // The hook throws the error std::thread throws when the system cannot make a thread, before any
  // worker exists.
  setup._beforeThreadStart = [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); };
  EXPECT_EQ(StepWriteLogs, RunStep48());
  EXPECT_TRUE(system.runs.empty());
  EXPECT_EQ(setup._result, ResultOK);
  // No program runs and the installation still counts as OK, with one warning and one message box.
  EXPECT_EQ(setup._warnings, CStringWArray{L"run-after programs: their thread could not be made"});
  EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Cannot create Thread."});
}

TEST_F(PostInstallTest, AnExceptionOnTheRunAfterThreadIsShownAndRolledBack)
{
  DeclareLog(L"UnInstall.log", L"Game");
  WriteFile(L"install\\game.dat");
  setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\game.dat"));
  RunApp(L"first.exe", L"", L"");
  // The exception leaves the worker thread from inside the fake's start of the program.
  system.program = [](const FakeSystemIntegration::Run &) -> bool { throw std::runtime_error("no room for the command line"); };
  // The test drives the machine through Step() and _step, as the timer does, rather than through
  // RunStep, so the worker's exception reaches the machine its own way.
  setup._step = StepRunApps;
  for (int tick = 0; tick < 5000 && setup._step == StepRunApps; ++tick)
  {
    setup.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(setup._step, StepResult) << "the step machine took the worker's exception";
  EXPECT_EQ(setup._result, ResultInternalError);
  // The result step then ends the machine, and Step returns false. The box joins the table's text
  // and the exception's message with a line break, and the logged file is rolled back.
  EXPECT_FALSE(setup.Step());
  EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Internal error.\nno room for the command line"});
  EXPECT_FALSE(Exists(L"install\\game.dat")) << "rolled back";
}

TEST_F(PostInstallTest, ALogThatCannotBeWrittenAgainAfterTheResultIsAWarning)
{
  MakeFolder(L"desktop");
  system.shellFolders[SetupFolderDesktop] = Path(L"desktop");
  DeclareLog(L"UnInstall.log", L"Game");
  WriteFile(L"install\\game.dat");
  setup.AddLogEntry(L"UnInstall.log", LogKindFile, Path(L"install\\game.dat"));
  auto item = std::make_unique<CSetupFileItem>(&setup._currentLogs);
  item->_source = L"Dunmere";
  item->_destination = L"game.exe";
  setup._desktopShortcuts.Add(std::move(item));
  setup.WriteUninstallLogs();
  // The log's bytes before the failed rewrite, to check that they are left untouched.
  std::string before = ReadBytes(L"install\\UnInstall.log");
  // The new log cannot be made beside the old one.
  MakeFolder(L"install\\UnInstall.log.new");
  setup._showResultOk = false;

  Finish({L"E: :A:CreateDesktop"});

  // A log that cannot be written again is only a warning, and the installation is not rolled back.
  EXPECT_EQ(setup._result, ResultOK) << "not rolled back: the game stays";
  EXPECT_TRUE(Exists(L"install\\game.dat"));
  EXPECT_EQ(ReadBytes(L"install\\UnInstall.log"), before) << "the log in place stays whole";
  ASSERT_EQ(setup._warnings.size(), 1u);
  EXPECT_EQ(setup._warnings[0], L"uninstall log written again: " + Path(L"install\\UnInstall.log"));
  ASSERT_EQ(1u, Boxes().size());
  std::wstring prefix = (L"Cannot write " + Path(L"install\\UnInstall.log") + L": ").Str();
  // rfind at position 0 matches only at the start, so the box must begin with the path. The next
  // check then asks for at least two more characters of the system's reason.
  EXPECT_EQ(0u, Boxes()[0].rfind(prefix, 0)) << "the path, then the system's reason";
  EXPECT_GT(Boxes()[0].size(), prefix.size() + 1);
}
