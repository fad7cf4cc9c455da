// The setup program's operating-system calls on Windows.
#include <windows.h>

#include <io.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <random>
#include <string>

#include "Es/Framework/appFrame.hpp"
#include "Setup/Setup/Windows/setupApp.hpp"
#include "Setup/Setup/Windows/setupPlatformScript.hpp"
#include "Setup/Setup/Windows/setupPlatformSteps.hpp"
#include "Setup/Setup/Windows/setupWizard.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"
#include "Setup/Common/durableFile.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/WinApp/osServices.hpp"

namespace
{
/// Buffer of the current folder, as the start step asks for it.
constexpr DWORD CurrentFolderChars = 260;
/// Longest path of a started program.
constexpr DWORD StartPathChars = 4096;
/// Flags of the programs the setup program starts.
constexpr DWORD StartFlags = CREATE_DEFAULT_ERROR_MODE | CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS;

// The portable message-box values are the system's own, handed on unchanged.
static_assert(MbOk == MB_OK && MbAbortRetryIgnore == MB_ABORTRETRYIGNORE && MbYesNo == MB_YESNO &&
  MbIconError == MB_ICONERROR && MbIconQuestion == MB_ICONQUESTION && MbIconExclamation == MB_ICONEXCLAMATION &&
  MbIconWarning == MB_ICONWARNING && MbIconInformation == MB_ICONINFORMATION && MbDefButton2 == MB_DEFBUTTON2,
  "message-box types");
static_assert(IdOk == IDOK && IdCancel == IDCANCEL && IdAbort == IDABORT && IdRetry == IDRETRY &&
  IdIgnore == IDIGNORE && IdYes == IDYES && IdNo == IDNO, "message-box answers");

// Win32Platform implements the ISetupPlatform calls for Windows, handing most of them to the Win32
// functions of the script and step files. Its own state is the data module, the run name and the
// appended files kept open. The single instance is made by Win32SetupPlatform.
class Win32Platform : public ISetupPlatform
{
public:
  // The bodies this one hands out are made first, so that they end after it and after the
  // application object that holds the setup object: its destructor still joins a worker that
  // uses them.
  Win32Platform()
  {
    DefaultRemovalPlatform();
    Win32SystemIntegration();
    // Drawn from the system's generator: a run killed earlier may have had this process's id.
    wchar_t name[16];
    // Eight hex digits of one 32-bit draw: 0x1A2B3C4D gives "1A2B3C4D", and 16 chars hold them
    // plus the terminator. The name is fixed for the object's life, so RunName answers the same
    // throughout a run.
    std::swprintf(name, 16, L"%08X", static_cast<unsigned>(std::random_device()()));
    _runName = name;
  }

  int ShowMessageBox(SetupWindow owner, const CStringW &text, unsigned type) override
  {
    return AppMessageBox(static_cast<HWND>(owner), text, type);
  }

  void ShowWaitCursor() override { SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514))); } // IDC_WAIT

  int UserDefaultLanguageId() override { return GetUserDefaultLangID(); }

  CStringW CurrentFolder() override
  {
    CStringW folder;
    DWORD n = GetCurrentDirectoryW(CurrentFolderChars, folder.GetBuffer(CurrentFolderChars));
    // When the folder fits, n is its length without terminator. When it is 260 chars or longer, n
    // is the size needed, and the folder is released empty. A failed call (n of 0) also gives
    // empty.
    folder.ReleaseBuffer(n < CurrentFolderChars ? static_cast<int>(n) : 0);
    return folder;
  }

  bool SetCurrentFolder(const CStringW &folder) override { return SetCurrentDirectoryW(folder) != FALSE; }

  CStringW FullPath(const CStringW &path) override
  {
    // The first call asks for the size including the terminator, and the second writes at most n
    // chars. A result that is not below n (the path grew in between) leaves the buffer empty, and
    // any empty result falls back to `path` as given.
    DWORD n = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (n == 0) return path;
    CStringW full;
    DWORD got = GetFullPathNameW(path, n, full.GetBuffer(n), nullptr);
    full.ReleaseBuffer(got < n ? static_cast<int>(got) : 0);
    return full.IsEmpty() ? path : full;
  }

  CStringW TempFolder() override { return Win32TempFolder(); }

  CStringW RunName() override { return _runName; }

  IRemovalPlatform &Removal() override { return DefaultRemovalPlatform(); }

  bool CanOpenForRead(const CStringW &path) override
  {
    FILE *f = _wfopen(path, L"rb");
    if (!f) return false;
    fclose(f);
    return true;
  }

  bool PathExists(const CStringW &path) override { return _waccess(path, 0) == 0; }

  bool WriteWholeFile(const CStringW &path, const void *data, int size) override
  {
    // A negative size is refused before the cast to size_t, where it would turn into a huge count.
    return size >= 0 && WriteFreshFile(path, data, static_cast<size_t>(size), FreshFileAccess::Inherited, false) == 0;
  }

  unsigned long ReplaceWholeFile(const CStringW &path, const void *data, size_t size) override
  {
    return ReplaceFileDurably(path, data, size, FreshFileAccess::AdministratorsOnly);
  }

  unsigned long AppendBytes(const CStringW &path, const void *data, size_t size, bool durable) override
  {
    // operator[] makes an empty entry for a new path. If opening fails, the entry is erased, so
    // the next call tries to open again instead of finding a closed file in the map.
    CAppendedFile &file = _appended[path.Str()];
    unsigned long error = file.IsOpen() ? 0 : file.Open(path);
    if (error)
    {
      _appended.erase(path.Str());
      return error;
    }
    // Once open, the file stays in the map until CloseAppendedFile erases its entry or the
    // platform object ends.
    return file.Append(data, size, durable);
  }

  void CloseAppendedFile(const CStringW &path) override
  {
    // Erasing by key does nothing for a path that was never appended to.
    _appended.erase(path.Str());
  }

  bool RemoveFile(const CStringW &path) override { return _wremove(path) == 0; }

  const void *LoadSetupResource(const CStringW &dataModulePath, const char *name, int &size) override
  {
    HMODULE module = nullptr;
    // An empty path means a null module, whose resources are searched in the running program
    // itself. Otherwise the data module is loaded on the first such call and reused on every later
    // one, whatever path a later call names.
    if (!dataModulePath.IsEmpty())
    {
      if (!_dataModule) _dataModule = LoadLibraryW(dataModulePath);
      if (!_dataModule) return nullptr;
      module = _dataModule;
    }
    CStringW resourceName = Utf8ToWide(name);
    resourceName.MakeUpper();
    // The lookup is for raw data of type 10, as the code notes. A missing resource, or a failed
    // load or lock, returns null and leaves `size` untouched.
    HRSRC found = FindResourceW(module, resourceName, MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const void *bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes) size = static_cast<int>(SizeofResource(module, found));
    return bytes;
  }

  bool StartProcess(const CStringW &folder, const CStringW &program) override
  {
    CStringW base;
    EnsureTrailingBackslash(base, folder);
    CStringW path;
    // `base` ends in a backslash so that the program name joins onto it, and GetFullPathNameW
    // resolves "..": "C:\\Game\\" plus "..\\Tools\\x.exe" gives "C:\\Tools\\x.exe". A path of 4096
    // chars or more is released as empty.
    DWORD n = GetFullPathNameW(base + program, StartPathChars, path.GetBuffer(StartPathChars), nullptr);
    path.ReleaseBuffer(n < StartPathChars ? static_cast<int>(n) : 0);
    RString logPath = WideToUtf8(path);
    FrameLogError("Starting process: %s", logPath.Data());
    // Quoted: a blank in the path would otherwise make the system try its first word first.
    Win32ProcessStart start(CStringW(), L"\"" + path + L"\"", folder, StartFlags);
    unsigned long error = 0;
    // The program is started without waiting for it, and both success and failure are logged with
    // the full path.
    if (Win32StartDetached(start, error))
    {
      FrameLogError("Process started: %s", logPath.Data());
      return true;
    }
    FrameLogError("Unable to start process: %s", logPath.Data());
    return false;
  }

  void SetTitleProductName(const CStringW &productName) override
  {
    // With no current application, the call does nothing and the title stays as it was.
    if (auto *app = static_cast<CTwkSetupApp *>(CWinApp::Current())) app->SetTitleProductName(productName);
  }

  bool ReadRegistryText(RegistryRoot root, const CStringW &key, const CStringW &valueName, int maxBytes,
    CStringW &out) override
  {
    return Win32ReadRegistryText(root, key, valueName, maxBytes, out);
  }
  CStringW CommonDocumentsFolder() override { return Win32CommonDocumentsFolder(); }
  CStringW ExpandEnvironment(const CStringW &text) override { return Win32ExpandEnvironment(text); }
  bool HasEnvironmentVariable(const CStringW &name) override { return Win32HasEnvironmentVariable(name); }
  std::vector<SetupFolderEntry> ListFolder(const CStringW &folder) override { return Win32ListFolder(folder); }
  bool ReadWholeFile(const CStringW &path, std::string &out) override { return Win32ReadWholeFile(path, out); }
  SetupBitmap LoadBitmapFile(const CStringW &path) override { return Win32LoadBitmapFile(path); }

  bool HasAdminRights() override { return Win32HasAdminRights(); }
  CStringW ModuleFileName() override { return Win32ModuleFileName(); }
  CStringW CommandLineArguments() override { return Win32CommandLineArguments(); }
  bool RunElevated(const CStringW &program, const CStringW &parameters, int &exitCode, CStringW &error) override
  {
    return Win32RunElevated(program, parameters, exitCode, error);
  }
  int ShowMessageBoxWithCaption(const CStringW &text, const CStringW &caption, unsigned type) override
  {
    return Win32ShowMessageBoxWithCaption(text, caption, type);
  }
  WizardEnd RunWizard(CSetupObject &setup) override { return RunSetupWizard(setup); }
  int RunInsertDiscDialog(CSetupObject &setup, const CCdRom &disc, CStringW &root) override
  {
    return Win32RunInsertDiscDialog(setup, disc, root);
  }
  bool RegistryKeyExists(RegistryRoot root, const CStringW &key) override { return Win32RegistryKeyExists(root, key); }
  bool RunAndWait(const CStringW &program, const CStringW &commandLine, const CStringW &folder, CStringW &error,
    int &exitCode) override
  {
    return Win32RunAndWait(program, commandLine, folder, error, exitCode);
  }
  bool WaitForProcess(SetupHandle process, int milliseconds) override { return Win32WaitForProcess(process, milliseconds); }
  void CloseProcessHandles(SetupHandle process, SetupHandle thread) override { Win32CloseProcessHandles(process, thread); }
  bool DirectXVersion(const CStringW &libraryPath, uint32_t &version, uint32_t &revision) override
  {
    return Win32DirectXVersion(libraryPath, version, revision);
  }
  bool FileProductVersion(const CStringW &path, uint32_t &mostSignificant, uint32_t &leastSignificant) override
  {
    return Win32FileProductVersion(path, mostSignificant, leastSignificant);
  }
  bool RemoveFolder(const CStringW &path) override { return Win32RemoveFolder(path); }
  std::vector<CStringW> DriveRoots() override { return Win32DriveRoots(); }
  CStringW VolumeLabel(const CStringW &root) override { return Win32VolumeLabel(root); }
  bool IsAccessible(const CStringW &path) override { return Win32IsAccessible(path); }
  // Integration and Removal hand out the same objects that the constructor built first.
  ISystemIntegration &Integration() override { return Win32SystemIntegration(); }

private:
  HMODULE _dataModule = nullptr; ///< the data module, loaded on the first lookup and kept
  CStringW _runName; ///< RunName
  /// The files that AppendBytes keeps open, by path: a log grows by one write per line.
  std::map<std::wstring, CAppendedFile> _appended;
};
} // namespace

// The application object's constructor calls this, so the platform finishes construction before
// that object does. Statics end in reverse order of construction, so the platform is destroyed
// after it.
ISetupPlatform &Win32SetupPlatform()
{
  static Win32Platform platform;
  return platform;
}
