// CWinApp: the application object of a Windows program, its entry and its message boxes.
#pragma once

#include <windows.h>

#include "Setup/WinApp/cStringW.hpp"

/// The one application object of a program: a program defines a single global object of a
/// class derived from CWinApp; the entry (WinAppMain, called by the WinMain of the WinAppMain
/// library) calls its InitInstance. When that returns true, Run dispatches messages until
/// WM_QUIT; when it returns false the program ends at once. Either way ExitInstance gives the
/// exit code.
class CWinApp
{
public:
  /// Registers this object as the program's application object. `appName` is the name shown
  /// as the caption of AppMessageBox; null takes the program file's name without extension.
  explicit CWinApp(const wchar_t *appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp &) = delete;
  CWinApp &operator=(const CWinApp &) = delete;

  /// The application object, null before it is built and after it is destroyed.
  static CWinApp *Current() { return _current; }

  /// The program's start. Default: false (nothing to run).
  virtual bool InitInstance() { return false; }
  /// The message loop: dispatches messages until WM_QUIT, whose value becomes the exit code,
  /// then returns ExitInstance().
  virtual int Run();
  /// The program's end; returns the exit code. Default: the code that SetExitCode or WM_QUIT
  /// left, 0 otherwise.
  virtual int ExitInstance() { return _exitCode; }

  /// The caption of the program's message boxes.
  const wchar_t *GetAppName() const { return _appName; }
  /// Points the caption at `name` (the caller keeps the text alive; null restores the
  /// program file's name) and returns the previous pointer, so that it can be put back.
  const wchar_t *SetAppName(const wchar_t *name);

  /// The program's module, set by the entry before InitInstance.
  HINSTANCE GetInstance() const { return _instance; }
  /// The module whose resources dialogs are made from (the program's own by default).
  HINSTANCE GetResourceInstance() const { return _resourceInstance ? _resourceInstance : _instance; }
  void SetResourceInstance(HINSTANCE module) { _resourceInstance = module; }

  /// The program's main window (parent of dialogs made without one), null while none is open.
  HWND GetMainWindow() const { return _mainWindow; }
  void SetMainWindow(HWND window) { _mainWindow = window; }

  /// Sets the code that the default ExitInstance returns.
  void SetExitCode(int code) { _exitCode = code; }

  /// The arguments of the command line after the program's name, split as the shell splits
  /// them (quotes group, backslashes before quotes escape).
  CStringWArray GetCommandLineArgs() const;

  /// Copies the class of the standard dialog window ("#32770") under the name `className` for
  /// this program's module, so that dialog templates can name it; true when registered (or
  /// already registered).
  bool RegisterDialogClass(const wchar_t *className) const;

  /// Called by the entry: records the module and runs InitInstance, then Run or ExitInstance.
  int Main(HINSTANCE instance);

private:
  static CWinApp *_current;

  const wchar_t *_appName;       ///< caption of message boxes, never null after construction
  CStringW _moduleName;          ///< program file name without extension, the default caption
  HINSTANCE _instance = nullptr; ///< the program's module
  HINSTANCE _resourceInstance = nullptr; ///< module of the dialog templates, null for _instance
  HWND _mainWindow = nullptr;    ///< main window, null when none
  int _exitCode = 0;             ///< what the default ExitInstance returns
};

/// The exit code of a program without an application object: the programs' failure code
/// (ExitFailed), so that whoever started it reads a failure, not a code of its own.
constexpr int WinAppNoApplicationCode = 1;

/// Called by WinMain (library WinAppMain): runs the application object;
/// WinAppNoApplicationCode when there is none.
int WinAppMain(HINSTANCE instance);

/// A message box with the application's name as caption (the module name when there is no
/// application object); `owner` may be null. Returns the pressed button (IDOK, IDYES, ...).
int AppMessageBox(HWND owner, const wchar_t *text, UINT type);
