// CWinApp bodies: the application object, the entry and the program's message boxes.
#include "Setup/WinApp/winApp.hpp"

#include "Setup/WinApp/osServices.hpp"
#include "Setup/WinApp/pathText.hpp"

// Set by each constructor, so the last object built wins; cleared only by that object's
// destructor.
CWinApp *CWinApp::_current = nullptr;

namespace
{
/// The program file's name without folder and extension.
CStringW ModuleBaseName()
{
  // "C:\x\setup.exe" gives "setup". A name starting with its only dot is kept whole because the
  // dot must be past 0.
  CStringW path = Win32ModuleFileName();
  CStringW name = path.Mid(LastPathSeparator(path) + 1);
  int dot = name.ReverseFind(L'.');
  return dot > 0 ? name.Left(dot) : name;
}
} // namespace

CWinApp::CWinApp(const wchar_t *appName)
  : _appName(nullptr), _moduleName(ModuleBaseName())
{
  _current = this;
  // _appName starts null, so the first SetAppName returns null as the previous caption.
  SetAppName(appName);
}

CWinApp::~CWinApp()
{
  if (_current == this) _current = nullptr;
}

const wchar_t *CWinApp::SetAppName(const wchar_t *name)
{
  const wchar_t *old = _appName;
  // The default caption points into _moduleName and stays valid as long as this object lives.
  _appName = name ? name : _moduleName.GetString();
  return old;
}

int CWinApp::Run()
{
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0)
  {
    if (got == -1) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // After a GetMessageW failure (-1), the exit code set earlier is kept.
  if (got == 0) _exitCode = static_cast<int>(msg.wParam);
  return ExitInstance();
}

CStringWArray CWinApp::GetCommandLineArgs() const { return Win32ProgramArguments(); }

bool CWinApp::RegisterDialogClass(const wchar_t *className) const
{
  WNDCLASSW wc;
  // Every field of the standard dialog class is copied; only the module and the name change, so
  // the new class behaves as a plain dialog.
  if (!GetClassInfoW(_instance, L"#32770", &wc)) return false;
  wc.hInstance = _instance;
  wc.lpszClassName = className;
  // Registering a name that already exists counts as success, so repeated calls are harmless.
  return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

int CWinApp::Main(HINSTANCE instance)
{
  _instance = instance;
  if (InitInstance()) return Run();
  return ExitInstance();
}

int WinAppMain(HINSTANCE instance)
{
  CWinApp *app = CWinApp::Current();
  return app ? app->Main(instance) : WinAppNoApplicationCode;
}

int AppMessageBox(HWND owner, const wchar_t *text, UINT type)
{
  CWinApp *app = CWinApp::Current();
  // Without an application object, the caption is the program file's base name.
  CStringW caption = app ? CStringW(app->GetAppName()) : ModuleBaseName();
  return MessageBoxW(owner, text, caption, type);
}
