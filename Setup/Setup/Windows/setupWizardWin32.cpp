// The setup wizard's sheet: page choice, buttons, cancelling, and its modal run.
#include "Setup/Setup/Windows/setupWizard.hpp"

#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Setup/Copy/copyWorker.hpp"
#include "Setup/Setup/Texts/dialogTexts.hpp"
#include "Setup/Setup/Windows/setupWizardDlg.hpp"
#include "Setup/Setup/Steps/wizardLogic.hpp"

CSetupWizardDlg::CSetupWizardDlg(CSetupObject &setup)
  : CPropertySheet(L"", nullptr), _setup(setup), _pageAllUsers(setup), _pageLicence(setup), _pageInfo(setup),
    _pageDir(setup), _pageDrX(setup), _pageRes(setup), _pageSetup(setup)
{
  for (WizardPageKind kind : SelectWizardPages(setup))
  {
    switch (kind)
    {
    case WizardPageKind::AllUsers: AddPage(_pageAllUsers); break;
    case WizardPageKind::Info: AddPage(_pageInfo); break;
    case WizardPageKind::Licence: AddPage(_pageLicence); break;
    case WizardPageKind::Folder: AddPage(_pageDir); break;
    case WizardPageKind::DirectX: AddPage(_pageDrX); break;
    case WizardPageKind::Copy: AddPage(_pageSetup); break;
    }
  }
}

void CSetupWizardDlg::UpdateWizardButtons()
{
  if (IsWizardMode())
    SetWizardButtons(WizardButtonFlags(GetPageCount(), GetActiveIndex(), _setup._licenceNotAccepted, _setup._licencePageIndex));
  LocalizeDialog(_setup, GetHwnd());
}

bool CSetupWizardDlg::AskToCancel()
{
  bool wasBusy = _pageSetup.IsBusy();
  _pageSetup.SetBusy(true);
  bool yes = ConfirmCancel(_setup);
  _pageSetup.SetBusy(wasBusy);
  return yes;
}

void CSetupWizardDlg::OnCancelCommand(WPARAM wParam, LPARAM lParam)
{
  // A step is half done (its message box may be open): cancel once it has returned.
  if (_pageSetup.IsBusy())
  {
    _cancelPending = true;
    return;
  }
  if (OnCopyPage() && !_cancelConfirmed && !AskToCancel()) return;
  _cancelConfirmed = false;
  _setup.Copier().Stop();
  Default(WM_COMMAND, wParam, lParam);
}

void CSetupWizardDlg::RunPendingCancel()
{
  if (!_cancelPending) return;
  _cancelPending = false;
  OnCancelCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

LRESULT CSetupWizardDlg::OnSysCommand(WPARAM wParam, LPARAM lParam)
{
  if ((wParam & 0xFFF0) != SC_CLOSE) return Default(WM_SYSCOMMAND, wParam, lParam);
  if (_pageSetup.IsBusy())
  {
    _cancelPending = true;
    return 0;
  }
  if (!AskToCancel()) return 0;
  // The Cancel command that closing produces does not ask again.
  _cancelConfirmed = true;
  _setup.Copier().Stop();
  LRESULT result = Default(WM_SYSCOMMAND, wParam, lParam);
  _cancelConfirmed = false;
  return result;
}

LRESULT CSetupWizardDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_SYSCOMMAND) return OnSysCommand(wParam, lParam);
  if (message != WM_COMMAND) return Default(message, wParam, lParam);
  switch (LOWORD(wParam))
  {
  case ID_WIZBACK:
  case ID_WIZNEXT:
  {
    LRESULT result = Default(message, wParam, lParam);
    UpdateWizardButtons();
    return result;
  }
  case IDCANCEL:
    OnCancelCommand(wParam, lParam);
    return 0;
  default:
    return Default(message, wParam, lParam);
  }
}

WizardEnd RunSetupWizard(CSetupObject &setup)
{
  CSetupWizardDlg wizard(setup);
  wizard.SetWizardMode();
  INT_PTR result = wizard.DoModal();
  // Whatever ended the wizard, no copy and no post-install program may go on behind the
  // steps that follow (a cancel's rollback among them).
  setup.Copier().Stop();
  if (result != ID_WIZFINISH) setup.StopRunAppThread();
  if (result == ID_WIZFINISH) return WizardEnd::Finished;
  if (result != -1) return WizardEnd::Cancelled;
  // Under Wine, error 1400 (invalid window handle) with the log's "no driver could be loaded":
  // the desktop process did not start in time, and this process has no windows for its life.
  DWORD error = wizard.CreationError();
  FrameLogError("The wizard's sheet was not made: PropertySheetW answered %d, error %lu (%s)",
    static_cast<int>(wizard.CreationAnswer()), static_cast<unsigned long>(error),
    error ? WideToUtf8(SystemErrorText(error)).Data() : "no reason given");
  return WizardEnd::NotCreated;
}
