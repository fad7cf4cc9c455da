// CSetupWizardDlg: the setup wizard's property sheet (Windows only).
#pragma once

#include "Setup/Setup/Windows/wizardPages.hpp"

/// The wizard: its pages chosen by the script's settings, the copy page always last. Its
/// buttons follow the page shown; Cancel asks first on the copy page, closing the window asks
/// on any page, and neither ends the wizard while the copy page runs a step.
class CSetupWizardDlg : public CPropertySheet
{
public:
  /// Builds every page and adds those the settings ask for.
  explicit CSetupWizardDlg(CSetupObject &setup);

  /// Enables the buttons the active page allows and expands the texts of the pages shown.
  void UpdateWizardButtons();
  /// Carries out a cancel that came while the copy page was busy.
  void RunPendingCancel();

protected:
  void OnInitDialog() override { UpdateWizardButtons(); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  /// The Cancel command.
  void OnCancelCommand(WPARAM wParam, LPARAM lParam);
  /// The system menu's commands; closing the window asks first.
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  /// True when the copy page is the active one.
  bool OnCopyPage() const { return GetActiveIndex() == GetPageCount() - 1; }
  /// ConfirmCancel, with the copy page's steps held while the question is open.
  bool AskToCancel();

  CSetupObject &_setup;
  CWizardPageAllUsers _pageAllUsers;
  CWizardPageLicence _pageLicence;
  CWizardPageInfo _pageInfo;
  CWizardPageDir _pageDir;
  CWizardPageDrX _pageDrX;
  CWizardPageRes _pageRes;
  CWizardPageSetup _pageSetup;
  bool _cancelPending = false;   ///< Cancel came while the copy page was busy
  bool _cancelConfirmed = false; ///< the user already said Yes (closing the window)
};
