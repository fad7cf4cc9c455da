// A small program on the WinApp classes for the end-to-end tests of uidriver and WinApp: a
// question box, a dialog from a template with data exchange, and a box that tells the result.
#include "Setup/WinApp/dialog.hpp"
#include "Setup/WinApp/winApp.hpp"
#include "tests/SetupE2E/winAppDemo.h"

namespace
{
/// The name must fit 20 chars; the check box and the radio group are exchanged as numbers.
class CDemoDialog : public CDialog
{
public:
  CDemoDialog() : CDialog(IDD_DEMO) {}

  CStringW _name = L"initial"; ///< edit IDC_NAME
  int _agree = 0;              ///< check box IDC_AGREE
  int _choice = 0;             ///< radio group from IDC_FIRST

protected:
  void DoDataExchange(CDataExchange &dx) override
  {
    dx.Text(IDC_NAME, _name, 20);
    dx.Check(IDC_AGREE, _agree);
    dx.Radio(IDC_FIRST, _choice);
  }
};

/// Exit codes: 3 when the first question is answered No, else 7 after OK and 8 after Cancel.
class CDemoApp : public CWinApp
{
public:
  CDemoApp() : CWinApp(L"WinApp Demo") {}

  bool InitInstance() override
  {
    if (!RegisterDialogClass(L"WinApp Demo")) return false;
    if (AppMessageBox(nullptr, L"First box: show the dialog?", MB_YESNO | MB_ICONQUESTION) != IDYES)
    {
      SetExitCode(3);
      return false;
    }
    CDemoDialog dialog;
    INT_PTR result = dialog.DoModal();
    CStringW summary = CStringW(L"Second box: ") + (result == IDOK ? L"OK" : L"Cancel") + L", name=" +
      dialog._name + L", agree=" + (dialog._agree ? L"1" : L"0") + L", choice=" +
      CStringW(static_cast<wchar_t>(L'0' + dialog._choice + 1), 1);
    AppMessageBox(nullptr, summary, MB_OK);
    SetExitCode(result == IDOK ? 7 : 8);
    return false;
  }
};

CDemoApp TheDemoApp;
} // namespace
