// CInsertCdRomDlg: the small dialog that asks for a source disc until it is there (Windows only).
#pragma once

#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/WinApp/dialog.hpp"

/// Dialog template of the insert-disc dialog and its prompt text.
constexpr int InsertCdRomTemplate = 140;
constexpr int InsertCdRomPromptId = 1035;

/// Asks for `disc` and looks for it every 2 seconds (FindSourceDisc); ends with IDOK once it is
/// found (the root then filled in), IDCANCEL when the user gives up.
class CInsertCdRomDlg : public CDialog
{
public:
  /// `root` receives where the disc was found; `setupFolder` ends with a backslash. The dialog
  /// opens centred on `centerOn` (on `parent` when null; on the screen when both are).
  CInsertCdRomDlg(CSetupObject &setup, const CCdRom &disc, const CStringW &setupFolder, CStringW &root,
    HWND parent = nullptr, HWND centerOn = nullptr);

protected:
  /// Expands the "$" texts and writes the prompt followed by the disc's label; starts the timer;
  /// centres the dialog.
  bool OnInitDialog() override;
  /// Looks for the disc; ends the dialog with IDOK when it is there.
  void OnTimer(UINT_PTR timerId) override;
  /// Stops the timer.
  void OnDestroy() override;

private:
  CSetupObject &_setup; ///< for the texts and the operating system
  const CCdRom &_disc;  ///< the disc asked for
  CStringW _setupFolder; ///< where copies of the disc may lie
  CStringW &_root;      ///< receives the disc's root
  UINT_PTR _timer = 0;  ///< the search timer, 0 while none runs
  HWND _centerOn;       ///< the window the dialog opens centred on, may be null
};
