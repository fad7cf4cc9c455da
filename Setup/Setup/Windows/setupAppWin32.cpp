// The setup program's application object and its start-up.
#include "Setup/Setup/Windows/setupApp.hpp"

#include <commctrl.h>

#include "Es/Globals/globalsOrder.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/Steps/setupStartUp.hpp"
#include "Setup/Common/programFailure.hpp"

namespace
{
/// Before every other global, the application object's included.
TerminateHandlerFirst TheTerminateHandler GS_GLOBAL_ORDER(GlobalsOrderTerminateHandler);
} // namespace

CTwkSetupApp::CTwkSetupApp() : CWinApp(nullptr), _setup(Win32SetupPlatform()) { _setup._app = this; }

bool CTwkSetupApp::InitInstance()
{
  SetExitCode(RunCatchingExceptions([this] { return RunInstallation(); },
    [this](const std::string &error) { ShowInternalError(_setup, error); }));
  return false;
}

int CTwkSetupApp::RunInstallation()
{
  RegisterDialogClass(SetupDialogClass);
  // The wizard's pages use the common controls (progress bar); version 6 by the manifest.
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  ApplySetupCommandLine(_setup, ParseSetupCommandLine(GetCommandLineArgs()));
  _setup.InitLanguage();
  // Until the script names the product (or when it cannot be read), "%0" stands for the
  // product name's default.
  _titleText = Localize(L"SETUP_STR_APP_NAME");
  _title = _titleText;
  _title.Replace(L"%0", GProductName);
  _savedAppName = SetAppName(_title);
  return RunSetupSteps(_setup);
}

void CTwkSetupApp::SetTitleProductName(const CStringW &productName)
{
  _title = _titleText;
  _title.Replace(L"%0", productName);
  SetAppName(_title);
}

int CTwkSetupApp::ExitInstance()
{
  SetAppName(_savedAppName);
  return CWinApp::ExitInstance();
}

/// The one application object, built before the other globals of the program.
CTwkSetupApp TheSetupApp GS_GLOBAL_ORDER(GlobalsOrderProgram);
