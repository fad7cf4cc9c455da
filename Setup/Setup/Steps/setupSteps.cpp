// The step machine: one step per call, from the start to the result; the short steps live here,
// the larger ones in setupStep*.cpp.
//
// CSetupObject::Step() runs the step in _step and keeps the step it returns. Two drivers call it:
//   - the silent loop, RunSetupSteps (setupStartUp.cpp), calls Step() until StepDone;
//   - StepWizard runs the wizard modally; the wizard's copy page drives steps 10 to 50 from its
//     timer, and when the wizard has ended the silent loop goes on with StepResult.
//
//   StepStart: no rights (elevated restart) or preparation failed ─────────────> StepResult
//     │ an earlier installation: declined ─────────────────────────────────────> StepResult
//     │                          silent forced ────────────────────────────────> StepCopyBegin
//     │                          upgrade ─> StepUpgrade ─ failed ──────────────> StepResult
//     │                                                 └─────────────────────> StepWizard
//     ├─ a version is required ─> StepVersionCheck ─ missing or too old ───────> StepDone
//     │                                           └─ new enough ─────────────> StepWizard
//     └──────────────────────────────────────────────────────────────────────> StepWizard
//   StepWizard (the copy page runs 10 to 50) ──────────────────────────────────> StepResult
//
//   StepCopyBegin ─> StepCopy (one item per call; again while the copy worker runs;
//                     an aborted copy error or a disc the user gave up on ─> StepResult)
//     ─> StepCopyEnd ─> StepDirectX [─> StepDirectXWait, again until the installer has ended]
//     ─> StepOpenAL ─> StepFirewall ─> StepShortcuts ─> StepRegister ─> StepGameExplorer
//     ─> StepRunApps (again while the run-after worker runs) ─> StepWriteLogs ─> StepResult
//
//   StepResult: the result message, then the rollback (results 1 to 3) or the finish actions,
//   and the clean-up ─> StepDone. A number that is no step goes to StepResult.
//
//   An exception out of any step (or a worker's, rethrown by StepCopy or StepRunApps) is an
//   internal error ─> StepResult, which shows it and rolls back; out of StepResult it is a
//   warning (the result is decided, nothing is rolled back any more) ─> StepDone.
#include "Setup/Setup/Steps/setupStepParts.hpp"

#include <exception>
#include <string>
#include <utility>

#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/programFailure.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Setup/Copy/copyWorker.hpp"
#include "Setup/Setup/Texts/localize.hpp"

namespace
{
/// "directx" setting values.
constexpr int32_t DirectXDialog = 0;
constexpr int32_t DirectXSilent = 1;
/// How long one call of the DirectX wait step waits for the installer.
constexpr int DirectXWaitMs = 80;

/// The profile texts of the script's U:P lines go into every system log, and a text that
/// begins with "P" also brings the install folder.
void AddProfileLines(CSetupObject &setup)
{
  for (const CStringW &text : setup._profileTexts)
    for (const CStringW &log : setup._systemLogs)
    {
      setup.AddLogEntry(log, LogKindProfile, text);
      if (text.GetAt(0) == L'P') setup.AddLogEntry(log, LogKindProfile, L"M:" + setup._installFolder);
    }
}
} // namespace

bool CSetupObject::Step()
{
  try
  {
    _step = RunStep(_step);
  }
  catch (const LogJournalFailure &failure)
  {
    // Thrown before the change whose line could not be written: the run is rolled back.
    Copier().Stop();
    ReportLogJournalFailure(failure);
    _step = StepResult;
  }
  catch (...)
  {
    std::string text = CurrentExceptionText();
    FrameLogError("Internal error in step %d: %s", _step, text.c_str());
    Copier().Stop();
    if (_resultDecided)
    {
      // The result is shown and nothing is rolled back any more: what stopped is a part
      // beside the game's files, a warning that never replaces a failure or a cancel.
      CStringW reason = Utf8ToWide(text.c_str());
      Warn(L"the end of the installation, after an internal error:", reason);
      ShowText(Localize(L"SETUP_STR_END_INTERERR") + L"\n" + reason, MbIconExclamation);
      _step = StepDone;
    }
    else
    {
      _failureReason = Utf8ToWide(text.c_str());
      WorsenResult(ResultInternalError);
      _step = StepResult;
    }
  }
  return _step != StepDone;
}

int CSetupObject::RunStep(int step)
{
  switch (step)
  {
  case StepStart: return RunStartStep(*this);
  case StepUpgrade: return RunUpgradeStep(*this);
  case StepWizard:
    // The copy steps 10 to 50 run from the wizard's copy page.
    ExtractThirdPartyData();
    switch (_platform.RunWizard(*this))
    {
    case WizardEnd::Finished: break;
    case WizardEnd::Cancelled: WorsenResult(ResultCancelled); break;
    case WizardEnd::NotCreated:
      FrameLogError("The wizard's window could not be made");
      WorsenResult(ResultInternalError);
      break;
    }
    return StepResult;
  case StepCopyBegin:
  {
    // A reinstall over an earlier installation, or a run after one that was interrupted, finds
    // its log still in place; from here on every log is kept on the disc as it grows.
    ReadEarlierLogs();
    BeginLogJournal();
    Copier().ResetBytes();
    return StepCopy;
  }
  case StepCopy: return RunCopyStep(*this);
  case StepCopyEnd:
    Copier().Stop();
    return StepDirectX;
  case StepDirectX:
    if (_directXMode == DirectXSilent || (_directXMode == DirectXDialog && _installDirectX)) RunDirectXSetup();
    if (!_directXRunning) return StepOpenAL;
    _stepAfterDirectX = StepOpenAL;
    return StepDirectXWait;
  case StepDirectXWait:
    if (!_platform.WaitForProcess(_directXProcess.process, DirectXWaitMs)) return StepDirectXWait;
    _platform.CloseProcessHandles(_directXProcess.process, _directXProcess.thread);
    _directXProcess = SetupProcessInfo();
    _directXRunning = false;
    return _stepAfterDirectX;
  case StepOpenAL:
    if (_installOpenAL) InstallOpenAL();
    return StepFirewall;
  case StepFirewall:
    AddFirewallExceptions();
    return StepShortcuts;
  case StepShortcuts:
    CreateStartMenuShortcuts();
    return StepRegister;
  case StepRegister:
    RegisterInstallation();
    return StepGameExplorer;
  case StepGameExplorer:
    RegisterWithGameExplorer();
    return StepRunApps;
  case StepRunApps:
    if (PollRunAppThread() == 0) return StepRunApps;
    JoinRunAppThread();
    for (const CStringW &program : _runAppNotStarted) Warn(L"run-after program not started:", program);
    _runAppNotStarted.clear();
    if (_runAppException) std::rethrow_exception(std::exchange(_runAppException, nullptr));
    return StepWriteLogs;
  case StepWriteLogs:
    AddProfileLines(*this);
    WriteUninstallLogs();
    WriteCheckFileList();
    return StepResult;
  case StepVersionCheck: return RunVersionCheckStep(*this);
  case StepResult: return RunResultStep(*this);
  default: return StepResult;
  }
}
