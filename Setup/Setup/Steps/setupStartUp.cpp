// Start-up of the setup program: command line, language and stringtable, the step loop.
#include "Setup/Setup/Steps/setupStartUp.hpp"

#include <string>

#include "El/Stringtable/stringtable.hpp"
#include "Es/Framework/appFrame.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Setup/Copy/copyWorker.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Common/exitCodes.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
/// The stringtable beside the program, its resource, and the temporary copy of the resource.
const wchar_t StringtableFile[] = L"setup.csv";
const char StringtablePath[] = ".\\setup.csv";
const char StringtableResource[] = "SETUP.CSV";
const wchar_t StringtableTempName[] = L"__localizeSetup";
/// The table every text of the program is looked up in.
const char StringtableName[] = "global";

bool LoadGlobalStringtable(const RString &path) { return LoadStringtable(StringtableName, path, 0.0f, true, nullptr); }

/// What the run log says of the exit code `code`.
const wchar_t *ExitCodeMeaning(const CSetupObject &setup, int code)
{
  if (setup._elevatedExitCode) return L"the code of the setup program run with administrator rights";
  switch (code)
  {
  case ExitSucceeded: return L"installed";
  case ExitWarnings: return L"installed, but a part beside the game was not made (the lines \"Not made\" above)";
  case ExitCancelled: return L"cancelled";
  case ExitBusy: return L"refused: another setup program or a removal of the game is running";
  default: return L"the installation failed (the messages above say why)";
  }
}
} // namespace

void ApplySetupCommandLine(CSetupObject &setup, const SetupCommandLine &line)
{
  // Before any path is made absolute: an elevated copy starts in a folder of the system's.
  if (!line.folder.IsEmpty() && !setup._platform.SetCurrentFolder(line.folder))
    FrameLogError("Cannot run in the folder %s", WideToUtf8(line.folder).Data());
  setup._dataModulePath.Empty();
  setup._runLogPath = line.logPath.IsEmpty() ? CStringW() : setup._platform.FullPath(line.logPath);
  setup.AddToRunLog(L"Setup started: " + setup._platform.CommandLineArguments());
  setup._debug = line.debug;
  if (line.runAs) SetRelaunchedFlag();
  setup._updater = line.updater;
  setup._runAfterUpdate = line.RunAfterUpdate();
  if (!line.dataModulePath.IsEmpty()) setup._dataModulePath = setup._platform.FullPath(line.dataModulePath);
}

void CSetupObject::InitLanguage()
{
  GCurrentLanguage = FindSetupLanguage(_platform.UserDefaultLanguageId()).name;
  _platform.ShowWaitCursor();
  if (_platform.CanOpenForRead(StringtableFile))
  {
    LoadGlobalStringtable(StringtablePath);
    return;
  }
  int size = 0;
  const void *bytes = _platform.LoadSetupResource(_dataModulePath, StringtableResource, size);
  if (!bytes) return;
  CStringW temp = _platform.TempFolder();
  if (temp.IsEmpty()) return;
  // A name of this run's: a second setup program started at the same moment writes its own.
  CStringW run = _platform.RunName();
  CStringW path = temp + StringtableTempName + (run.IsEmpty() ? CStringW() : L" " + run) + L".csv";
  if (!_platform.WriteWholeFile(path, bytes, size)) return;
  LoadGlobalStringtable(WideToUtf8(path));
  _platform.RemoveFile(path);
}

int RunSetupSteps(CSetupObject &setup)
{
  // Nothing else is shown while the steps run: instead of asking the copy step again and again
  // while it has nothing to do (and taking the copy lock from the worker each time), wait for
  // the worker.
  while (setup.Step())
    if (setup.Copier().StepWaits()) setup.Copier().WaitForStep();
  if (setup._updater && setup._runAfterUpdate && setup._result == ResultOK && !setup._afterUpdateProgram.IsEmpty() &&
    !setup._platform.StartProcess(setup._installFolder, setup._afterUpdateProgram))
    setup.Warn(L"after-update program not started:", setup._afterUpdateProgram);
  int code = setup._elevatedExitCode ? *setup._elevatedExitCode : SetupExitCode(setup._result, !setup._warnings.empty());
  setup.AddToRunLog(L"Exit code " + CStringW(std::to_wstring(code).c_str()) + L": " + ExitCodeMeaning(setup, code));
  return code;
}

void ShowInternalError(CSetupObject &setup, const std::string &error)
{
  setup.ShowText(Localize(L"SETUP_STR_RESULT_INTERERR") + L"\n" + Utf8ToWide(error.c_str()), MbIconError);
}

int SetupExitCode(int result, bool warned)
{
  switch (result)
  {
  case ResultOK: return warned ? ExitWarnings : ExitSucceeded;
  case ResultDirectXError: return ExitWarnings;
  case ResultCancelled: return ExitCancelled;
  case ResultBusy: return ExitBusy;
  default: return ExitFailed;
  }
}
