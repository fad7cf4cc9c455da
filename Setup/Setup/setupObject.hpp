// CSetupObject: the hub of the setup program, with its step machine and its message boxes.
#pragma once

#include "Setup/Setup/setupPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

class CTwkSetupApp;

/// Step numbers of the step machine.
enum SetupStep
{
  StepStart = 0,
  StepUpgrade = 1,
  StepWizard = 5,
  StepCopyBegin = 10,
  StepCopy = 11,
  StepCopyEnd = 12,
  StepDirectX = 20,
  StepDirectXWait = 22,
  StepOpenAL = 25,
  StepFirewall = 28,
  StepShortcuts = 30,
  StepRegister = 40,
  StepGameExplorer = 45,
  StepRunApps = 48,
  StepWriteLogs = 50,
  StepVersionCheck = 75,
  StepResult = 100,
  StepDone = 999,
};

/// Results of the installation; 1, 2 and 3 are rolled back, 4 and -2 are not.
enum SetupResult
{
  ResultOK = 0,
  ResultInternalError = 1,
  ResultCancelled = 2,
  ResultError = 3,
  ResultErrorIgnored = 4,
  ResultDirectXError = -2,
};

/// Everything the installation knows, and the steps that act on it. Built with the
/// application object; the operating system is reached through `_platform` only.
///
/// This is the start-up part: the members that start-up, the language and the message boxes
/// use, and a step machine that runs the start step's preparation up to finding the script
/// and the result step's message. The script reader, the interpreter and the other steps
/// build on it.
class CSetupObject
{
public:
  /// Defaults of every member; `platform` must outlive the object.
  explicit CSetupObject(ISetupPlatform &platform);
  virtual ~CSetupObject() = default;
  CSetupObject(const CSetupObject &) = delete;
  CSetupObject &operator=(const CSetupObject &) = delete;

  /// @name Step machine
  /// @{
  /// _step := RunStep(_step); false when the new step is StepDone.
  bool Step();
  /// Runs one step and returns the next; a number that is no step gives StepResult.
  int RunStep(int step);
  /// Start-step preparation: wait cursor, setup folder and script path, then the script;
  /// false stops the installation (the failing part has set _result and said why).
  bool Prepare();
  /// Finds the script and its signature file in the setup folder; false (after the read-error
  /// message, _result := ResultInternalError) when either is missing.
  bool LoadScript();
  /// @}

  /// @name Language
  /// @{
  /// Sets the stringtable's current language from the user's default language and loads the
  /// table "global": ".\setup.csv" when it can be opened, else the "SETUP.CSV" resource written
  /// to "__localizeSetup.csv" in the temporary folder (deleted after loading). Nothing is
  /// loaded when neither exists; every text lookup then misses.
  void InitLanguage();
  /// @}

  /// @name Messages (every text shown goes through here)
  /// @{
  /// Replaces every "%0" of `text` by GProductName, then shows it in a message box of `type`
  /// captioned with the application title; returns the pressed button.
  int ShowMessage(CStringW &text, unsigned type, SetupWindow owner = nullptr);
  /// ShowMessage on a copy of `text`.
  int ShowText(CStringW text, unsigned type, SetupWindow owner = nullptr);
  /// The message "SETUP_STR_ERR_FILE_NOT_FOUND" with "%1" := `path` (MB_ICONERROR); with
  /// `setResult`, _result := ResultInternalError.
  void ReportFileNotFound(const CStringW &path, bool setResult);
  /// The same with "SETUP_STR_ERR_FILE_READ".
  void ReportFileReadError(const CStringW &path, bool setResult);
  /// True when `path` exists; else, when `report`, ReportFileNotFound(path, true).
  bool CheckFileExists(const CStringW &path, bool report);
  /// @}

  ISetupPlatform &_platform;    ///< the operating system

  int _step = StepStart;        ///< current step (SetupStep)
  int _result = ResultOK;       ///< result of the installation (SetupResult)
  CStringW _setupFolder;        ///< folder the setup runs from, with a trailing backslash
  CStringW _installFolder = L"C:\\Program Files\\Kestrava Interactive"; ///< install folder
  CStringW _scriptPath;         ///< _setupFolder + "setup.dat"
  CStringW _afterUpdateProgram; ///< program of the M line, started after an update run
  CTwkSetupApp *_app = nullptr; ///< back pointer, set by the application
  CStringW _dataModulePath;     ///< data module from the command line, absolute
  bool _debug = false;          ///< option -debug
  bool _updater = false;        ///< option -updater
  bool _runAfterUpdate = false; ///< start the M program after an update run
};

/// EnsureTrailingBackslash: out := text with "\" appended unless it is empty or already ends
/// with "\" or "/".
void EnsureTrailingBackslash(CStringW &out, const CStringW &text);
