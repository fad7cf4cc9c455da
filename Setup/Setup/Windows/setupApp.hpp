// CTwkSetupApp: the setup program's application object, whose start-up runs the whole installation.
#pragma once

#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/WinApp/winApp.hpp"

/// Class name of every dialog of the setup program (a copy of the standard dialog class).
constexpr wchar_t SetupDialogClass[] = L"Vedro Setup";

/// The operating system as the setup program's logic sees it on Windows.
ISetupPlatform &Win32SetupPlatform();

/// The application object. InitInstance registers the dialog class, reads the command line,
/// loads the stringtable in the user's language, shows the localized title in every message
/// box and runs the step machine to its end; it returns false, so the program ends there.
class CTwkSetupApp : public CWinApp
{
public:
  /// Builds the setup object with its defaults and points it back at this object.
  CTwkSetupApp();

  /// The whole run (RunInstallation); always false. The exit code is its own, or ExitFailed
  /// after an exception that escaped it, which is logged and shown (ShowInternalError).
  bool InitInstance() override;
  /// Puts the saved application name back, then ends as the application object does.
  int ExitInstance() override;

  /// The localized application title ("SETUP_STR_APP_NAME").
  const CStringW &GetTitle() const { return _title; }
  /// The title becomes the localized one with every "%0" replaced by `productName`, and shows
  /// in message boxes.
  void SetTitleProductName(const CStringW &productName);
  /// The setup object.
  CSetupObject &GetSetup() { return _setup; }

private:
  /// Registers the dialog class, reads the command line, loads the stringtable, sets the title
  /// and runs the step machine; returns the program's exit code.
  int RunInstallation();

  const wchar_t *_savedAppName = nullptr; ///< application name before InitInstance changed it
  CStringW _titleText;                    ///< "SETUP_STR_APP_NAME" as localized, "%0" kept
  CStringW _title;                        ///< the title with the product name in place of "%0"
  CSetupObject _setup;                    ///< the installation
};
