// The result step: the message for the result, the rollback of a failed installation or the
// finish actions of a successful one, and the clean-up that every installation ends with.
#include <algorithm>
#include <vector>

#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Common/installerRunRecord.hpp"
#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Steps/setupPostInstall.hpp"
#include "Setup/Setup/Steps/setupStepParts.hpp"

namespace
{
/// The finish actions of a successful installation: the ones the user ticks in the result
/// dialog, or every one when the script turns the dialog off.
void RunFinishActions(CSetupObject &setup)
{
  int count = std::min(static_cast<int>(setup._finishActions.size()), static_cast<int>(CSetupObject::MaxFinishActions));
  if (!setup._showResultOk)
    std::fill(setup._finishActionRun, setup._finishActionRun + count, 1);
  else if (count > 0)
    setup.ShowResultDialog();
  bool waited = false;
  for (int i = 0; i < count; ++i)
    if (setup._finishActionRun[i] == 1 && RunFinishAction(setup, i)) waited = true;
  // The only success message: after a program the user waited for.
  if (waited && setup._showResultOk) setup.ShowText(Localize(L"SETUP_STR_RESULT_OK"), MbOk);
}

/// The script's temporary files and folders in the install folder, and the temporary
/// installer folder with everything in it.
void CleanUp(CSetupObject &setup)
{
  CStringW base;
  EnsureTrailingBackslash(base, setup._installFolder);
  for (const CStringW &file : setup._tempFiles) setup._platform.RemoveFile(base + file);
  for (const CStringW &folder : setup._tempFolders) setup._platform.RemoveFolder(base + folder);
  CStringW installerTemp = GetInstallerTempFolder(setup._platform, GProductName);
  if (installerTemp.IsEmpty()) return;
  // The record is held open for its lines: closed, it goes with the folder.
  setup._platform.CloseAppendedFile(installerTemp + L"\\" + InstallerRunRecordName);
  DeleteDirectoryTree(setup._platform.Removal(), installerTemp, true);
}
/// The last box names the files that the rollback could not put back: the player's files from
/// before stay beside them until the next run.
void ReportNotPutBack(CSetupObject &setup)
{
  const std::vector<CStringW> &files = setup._transaction.NotPutBack();
  if (files.empty()) return;
  CStringW list, text;
  for (const CStringW &file : files) list += L"\n" + file;
  FormatMessage1(text, Localize(L"SETUP_STR_NOT_PUT_BACK"), list);
  setup.ShowText(text, MbIconExclamation);
}
} // namespace

int RunResultStep(CSetupObject &setup)
{
  // Another program of the game runs: the temporary folder and the logs are its own.
  if (setup._result == ResultBusy) return StepDone;
  // From here a failure (a log written again after a finish action) is a warning: the result
  // has been shown, and nothing is rolled back any more.
  setup._resultDecided = true;
  const wchar_t *failure = nullptr;
  switch (setup._result)
  {
  case ResultInternalError: failure = L"SETUP_STR_RESULT_INTERERR"; break;
  case ResultCancelled: failure = L"SETUP_STR_RESULT_CANCELUSER"; break;
  case ResultError: failure = L"SETUP_STR_RESULT_ERROR"; break;
  case ResultErrorIgnored:
    // The user chose to ignore the errors: what was installed stays.
    setup.ShowText(Localize(L"SETUP_STR_RESULT_ERROR"), MbIconExclamation);
    break;
  case ResultDirectXError:
    // Only DirectX is missing (its step has warned): the installation itself counts as
    // successful, with the warning.
    setup.ShowText(Localize(L"SETUP_STR_RESULT_DIRECTX_ERROR"), MbIconExclamation);
    setup._result = ResultOK;
    RunFinishActions(setup);
    break;
  default: RunFinishActions(setup); break;
  }
  if (failure)
  {
    CStringW text = Localize(failure);
    if (setup._result == ResultInternalError && !setup._failureReason.IsEmpty()) text += L"\n" + setup._failureReason;
    setup.ShowText(text, MbIconExclamation);
    // A post-install program may still run (the wizard was cancelled during them): it ends
    // before the files it uses go.
    setup.StopRunAppThread();
    setup.ReplayUninstallLog();
    ReportNotPutBack(setup);
  }
  // What the copy kept aside has been put back by the rollback, or is no longer needed.
  setup._transaction.DiscardKept();
  CleanUp(setup);
  setup.ForgetInstallerTemp();
  return StepDone;
}
