// The Windows body of ISystemIntegration: shell links and folders, started programs, the
// firewall, the Game Explorer installation library and the result dialog.
#include <windows.h>

#include <objbase.h>
#include <process.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cerrno>
#include <string>
#include <vector>

#include "Es/Framework/appFrame.hpp"
#include "El/WindowsFirewall/firewall.hpp"
#include "Setup/Setup/Windows/resultOK.hpp"
#include "Setup/Setup/Windows/setupPlatformSteps.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/WinApp/fileAccessList.hpp"
#include "Setup/WinApp/winApp.hpp"

namespace
{
/// Flags of the programs the installation starts after copying.
constexpr DWORD StartFlags = CREATE_DEFAULT_ERROR_MODE | CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS;

/// The Game Explorer installation library's exports (all text in the ANSI code page).
typedef HRESULT(WINAPI *AddToGameExplorerCall)(const char *gdfPath, const char *installFolder, int scope, GUID *guid);
typedef HRESULT(WINAPI *CreateTaskCall)(int scope, GUID *guid, int taskType, int taskIndex, const char *name,
  const char *program, const char *arguments);

/// A null pointer for an empty text: "none" to the Windows calls that take optional strings.
const wchar_t *OrNull(const CStringW &text) { return text.IsEmpty() ? nullptr : static_cast<const wchar_t *>(text); }

/// True when every char of `text` has its own in the ANSI code page.
bool FitsAnsi(const CStringW &text)
{
  BOOL lossy = FALSE;
  return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &lossy) > 0 && !lossy;
}

/// `path` in the ANSI code page in a form that opens: as written when every char has its own
/// in the code page; else its short form, keeping a trailing backslash. False when the short
/// form is missing too (short names off on that volume) or still does not fit.
bool AnsiPath(const CStringW &path, RString &ansi)
{
  if (FitsAnsi(path))
  {
    ansi = WideToAnsi(path);
    return true;
  }
  CStringW full = path;
  bool slash = full.GetLength() > 3 && full.GetAt(full.GetLength() - 1) == L'\\';
  if (slash) full = full.Left(full.GetLength() - 1);
  DWORD n = GetShortPathNameW(full, nullptr, 0);
  if (n == 0) return false;
  CStringW shortPath;
  DWORD got = GetShortPathNameW(full, shortPath.GetBuffer(n), n);
  shortPath.ReleaseBuffer(got > 0 && got < n ? static_cast<int>(got) : 0);
  if (slash) shortPath += L"\\";
  if (shortPath.GetLength() <= 1 || !FitsAnsi(shortPath)) return false;
  ansi = WideToAnsi(shortPath);
  return true;
}

class Win32Integration : public ISystemIntegration
{
public:
  bool ShellFolderPath(SetupShellFolder folder, CStringW &path) override
  {
    HWND owner = CWinApp::Current() ? CWinApp::Current()->GetMainWindow() : nullptr;
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, folder, &list)) || !list) return false;
    wchar_t buffer[MAX_PATH] = {};
    bool found = SHGetPathFromIDListW(list, buffer) != FALSE;
    CoTaskMemFree(list);
    if (!found) return false;
    RemoveTrailingBackslash(path, CStringW(buffer));
    return true;
  }

  bool CreateShortcut(const SetupShortcut &shortcut) override
  {
    HRESULT com = CoInitialize(nullptr);
    bool saved = false;
    IShellLinkW *link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
          reinterpret_cast<void **>(&link))))
    {
      link->SetPath(shortcut.target);
      link->SetDescription(shortcut.description);
      link->SetArguments(shortcut.arguments);
      if (!shortcut.icon.IsEmpty()) link->SetIconLocation(shortcut.icon, shortcut.iconIndex);
      link->SetWorkingDirectory(shortcut.folder);
      IPersistFile *file = nullptr;
      if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))))
      {
        saved = SUCCEEDED(file->Save(shortcut.link, TRUE));
        file->Release();
      }
      link->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return saved;
  }

  void ShellOpen(const CStringW &path, const CStringW &folder) override
  {
    ShellExecuteW(nullptr, L"open", path, nullptr, OrNull(folder), SW_SHOWNORMAL);
  }

  bool RunProgram(const CStringW &application, const CStringW &commandLine, const CStringW &folder, bool wait) override
  {
    Win32ProcessStart start(application, commandLine, folder, StartFlags);
    unsigned long error = 0;
    return wait ? Win32RunProcess(start).started : Win32StartDetached(start, error);
  }

  void SetCurrentFolder(const CStringW &folder) override { SetCurrentDirectoryW(folder); }

  bool StartKeptProcess(const CStringW &commandLine, SetupProcessInfo &process) override
  {
    Win32ProcessStart start;
    start.commandLine = commandLine;
    start.inheritHandles = true;
    Win32Process started;
    unsigned long error = 0;
    if (!Win32StartProcess(start, started, error)) return false;
    process.process = started.process;
    process.thread = started.thread;
    process.processId = started.processId;
    process.threadId = started.threadId;
    return true;
  }

  SpawnResult SpawnAndWait(const CStringW &program, const CStringW &argument) override
  {
    // The runtime joins the arguments into the command line: the program's own name goes
    // quoted, as a blank in it would split it there.
    CStringW name = L"\"" + program + L"\"";
    SpawnResult result;
    errno = 0;
    intptr_t code = _wspawnl(_P_WAIT, program, static_cast<const wchar_t *>(name), static_cast<const wchar_t *>(argument),
      static_cast<const wchar_t *>(nullptr));
    if (code == -1 && errno != 0)
    {
      result.notFound = errno == ENOENT;
      return result;
    }
    result.started = true;
    result.exitCode = static_cast<int>(code);
    return result;
  }

  bool ReplaceFile(const CStringW &from, const CStringW &to) override { return Win32ReplaceFile(from, to); }
  void ProtectForAdministrators(const CStringW &path) override
  {
    if (!Win32ProtectForAdministrators(path))
      FrameLogError("Cannot give %s an access list of administrators (error %lu)", WideToUtf8(path).Data(), GetLastError());
  }

  void RunResultDialog(CSetupObject &setup) override
  {
    CResultOK dialog(setup);
    dialog.DoModal();
  }

  bool IsFirewallException(const CStringW &program) override
  {
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INetFwProfile *profile = nullptr;
    bool enabled = false;
    if (SUCCEEDED(WindowsFirewallInitialize(&profile)) && FAILED(WindowsFirewallAppIsEnabled(profile, program, &enabled)))
      enabled = false;
    WindowsFirewallRelease(profile);
    if (SUCCEEDED(com)) CoUninitialize();
    return enabled;
  }

  bool AddFirewallException(const CStringW &program, const CStringW &name) override
  {
    return AddAppToWindowsFirewall(program, name);
  }

  void RemoveFirewallException(const CStringW &program) override { RemoveAppFromWindowsFirewall(program); }

  GameExplorerResult AddToGameExplorer(const CStringW &library, const CStringW &gdf, const CStringW &installFolder,
    int scope, const std::vector<GameExplorerTask> &tasks, RemovalGuid &guid) override
  {
    HMODULE module = LoadLibraryW(library);
    if (!module) return GameExplorerNoLibrary;
    auto add = reinterpret_cast<AddToGameExplorerCall>(reinterpret_cast<void *>(GetProcAddress(module, "AddToGameExplorerA")));
    auto task = reinterpret_cast<CreateTaskCall>(reinterpret_cast<void *>(GetProcAddress(module, "CreateTaskA")));
    GameExplorerResult result = GameExplorerNoExport;
    GUID id = {};
    // The library opens these paths through the ANSI calls.
    RString gdfPath, folderPath;
    std::vector<RString> programs;
    bool narrow = AnsiPath(gdf, gdfPath) && AnsiPath(installFolder, folderPath);
    for (size_t i = 0; narrow && i < tasks.size(); ++i)
    {
      programs.emplace_back();
      narrow = AnsiPath(tasks[i].program, programs.back());
    }
    if (add && task && !narrow)
      result = GameExplorerNoShortPath;
    else if (add && task)
    {
      result = GameExplorerRefused;
      if (add(gdfPath.Data(), folderPath.Data(), scope, &id) >= 0)
      {
        result = GameExplorerAdded;
        for (size_t i = 0; i < tasks.size(); ++i)
          task(scope, &id, tasks[i].type, tasks[i].index, WideToAnsi(tasks[i].name).Data(), programs[i].Data(),
            WideToAnsi(tasks[i].arguments).Data());
      }
    }
    FreeLibrary(module);
    guid.data1 = id.Data1;
    guid.data2 = id.Data2;
    guid.data3 = id.Data3;
    for (int i = 0; i < 8; ++i) guid.data4[i] = id.Data4[i];
    return result;
  }
};
} // namespace

ISystemIntegration &Win32SystemIntegration()
{
  static Win32Integration integration;
  return integration;
}
