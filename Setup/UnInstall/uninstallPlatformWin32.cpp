// The Windows body of the uninstall program's own calls.
#include "Setup/UnInstall/uninstallPlatform.hpp"

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "El/WindowsFirewall/firewall.hpp"
#include "Setup/Common/durableFile.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/WinApp/osServices.hpp"

namespace
{
/// The volume and index of the file at `path`; false when it does not open.
bool FileIdentity(const wchar_t *path, BY_HANDLE_FILE_INFORMATION &info)
{
  // Access 0 with FILE_FLAG_BACKUP_SEMANTICS opens folders as well as files without asking for
  // read rights, and the wide sharing lets a file another program holds open still be identified.
  HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The volume serial number and the two halves of the file index name one file; SameFile compares
  // exactly these three fields.
  bool known = GetFileInformationByHandle(file, &info) != FALSE;
  CloseHandle(file);
  return known;
}

// Each override forwards to one Windows call or one osServices helper; beyond the function-local
// statics in EnforcesAccessLists and KillPoint, the object keeps no state.
class Win32UninstallPlatform : public IUninstallPlatform
{
public:
  IRemovalPlatform &Removal() override { return DefaultRemovalPlatform(); }

  CStringW ModuleFileName() override { return Win32ModuleFileName(); }
  int UserDefaultLanguageId() override { return GetUserDefaultLangID(); }
  int ShowMessage(const wchar_t *text, const wchar_t *caption, unsigned flags) override
  {
    return MessageBoxW(nullptr, text, caption, flags);
  }
  bool StartProcess(const wchar_t *commandLine, const wchar_t *removeWhenEnded) override
  {
    // The started program inherits a handle that deletes the file when it is closed: the
    // system closes it when the program has ended (this one closes its own at once).
    SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
    // DELETE access with FILE_FLAG_DELETE_ON_CLOSE removes the file when its last handle closes; a
    // file that does not open passes no handle, and nothing is removed later.
    HANDLE held = removeWhenEnded ? CreateFileW(removeWhenEnded, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      &inherited, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr) : INVALID_HANDLE_VALUE;
    bool inherit = held != INVALID_HANDLE_VALUE;
    Win32ProcessStart start;
    start.commandLine = commandLine;
    start.flags = CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS;
    start.inheritHandles = inherit;
    unsigned long error = 0;
    bool started = Win32StartDetached(start, error);
    // This process's handle closes here, so the child's inherited copy is the last and the file
    // goes when the child ends; after a failed start this was the only handle, so the file goes
    // now.
    if (inherit) CloseHandle(held);
    // CloseHandle may overwrite the thread's last error, so the start's own code is set after it,
    // for LastError().
    if (!started) SetLastError(error);
    return started;
  }
  unsigned long LastError() override { return GetLastError(); }

  bool ReadWholeFile(const wchar_t *path, std::string &bytes) override { return Win32ReadWholeFile(path, bytes); }
  bool IsFileReadable(const wchar_t *path) override
  {
    // Read and write sharing let a file another program is writing count as readable; one held
    // exclusively does not.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
  }
  bool ReplaceWholeFile(const wchar_t *path, const std::string &bytes) override
  {
    // A log whose list lets others in is no longer trusted beyond the install folder.
    DWORD error = ReplaceFileDurably(path, bytes.data(), bytes.size(), FreshFileAccess::AdministratorsOnly);
    // ReplaceFileDurably answers an error code rather than setting the thread's, so it is stored
    // for LastError().
    if (error) SetLastError(error);
    return error == 0;
  }
  bool ReadAccessList(const wchar_t *path, FileAccessList &list) override { return Win32ReadAccessList(path, list); }
  bool EnforcesAccessLists() override
  {
    // ntdll exports wine_get_version only under Wine; this check runs once per process, while the
    // environment variable is read on each call.
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return !wine || GetEnvironmentVariableW(L"GS_TEST_ACCESS_LISTS", nullptr, 0) != 0;
  }
  bool CutFile(const wchar_t *path, uint64_t size) override
  {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    // Setting the end at `size` cuts the file there; a size beyond its end lengthens it instead.
    bool cut = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return cut;
  }
  void FlushRegistry() override
  {
    // HKEY_CLASSES_ROOT is a view of both.
    RegFlushKey(HKEY_LOCAL_MACHINE);
    // This flush runs whatever the first answered; neither answer is checked.
    RegFlushKey(HKEY_CURRENT_USER);
  }
  bool SameFile(const wchar_t *a, const wchar_t *b) override
  {
    BY_HANDLE_FILE_INFORMATION first, second;
    // The && order means `b` is never opened when `a` fails; both must open for a true answer.
    return FileIdentity(a, first) && FileIdentity(b, second) &&
      first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
      first.nFileIndexLow == second.nFileIndexLow;
  }
  // FALSE as the last argument lets an existing `to` be overwritten.
  bool CopyFileOver(const wchar_t *from, const wchar_t *to) override { return CopyFileW(from, to, FALSE) != FALSE; }
  CStringW TempFolder() override { return Win32TempFolder(); }
  CStringW CreateTempFile(const wchar_t *folder, const wchar_t *prefix) override
  {
    wchar_t path[MAX_PATH + 1] = {};
    // With 0 as the unique number, GetTempFileNameW creates the empty file itself and tries names
    // until one is new.
    return GetTempFileNameW(folder, prefix, 0, path) ? CStringW(path) : CStringW();
  }
  CStringW FullPath(const wchar_t *path) override
  {
    // Asked with no buffer, GetFullPathNameW answers the size needed including the NUL; 0 means
    // failure.
    DWORD length = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (length == 0) return CStringW();
    std::vector<wchar_t> full(length + 1);
    DWORD written = GetFullPathNameW(path, static_cast<DWORD>(full.size()), full.data(), nullptr);
    // An answer not smaller than the buffer means it was too small, which gives empty rather than
    // a cut path.
    return written > 0 && written < full.size() ? CStringW(full.data()) : CStringW();
  }
  bool GetShellFolder(UninstallShellFolder folder, RString &path) override
  {
    // Any value but UninstallLocalAppData maps to My Documents.
    int id = folder == UninstallLocalAppData ? CSIDL_LOCAL_APPDATA : CSIDL_PERSONAL;
    wchar_t buffer[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, id | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer))) return false;
    path = WideToUtf8(buffer);
    return true;
  }

  bool RemoveFirewallEntry(const wchar_t *programPath) override { return RemoveAppFromWindowsFirewall(programPath); }

  void KillPoint(const wchar_t *point) override
  {
    // Read once, at the first kill point; later changes of the environment variable are not seen.
    static const std::wstring named = KillPointNamed();
    // An empty name never matches; TerminateProcess runs no destructors and flushes nothing, as a
    // kill would not.
    if (!named.empty() && named == point) TerminateProcess(GetCurrentProcess(), 255);
  }

private:
  /// The test's kill point; empty without one.
  static std::wstring KillPointNamed()
  {
    // Asked with no buffer, the call answers the size including the NUL, or 0 when the variable is
    // not set.
    DWORD size = GetEnvironmentVariableW(L"GS_TEST_UNINSTALL_KILL", nullptr, 0);
    if (size == 0) return std::wstring();
    std::vector<wchar_t> text(size + 1, 0);
    DWORD got = GetEnvironmentVariableW(L"GS_TEST_UNINSTALL_KILL", text.data(), size + 1);
    // On success the answer is the length without the NUL, at most `size`; any other answer gives
    // empty.
    return got > 0 && got <= size ? std::wstring(text.data()) : std::wstring();
  }
};
} // namespace

IUninstallPlatform &DefaultUninstallPlatform()
{
  // A function-local static, built on first use and shared by every caller.
  static Win32UninstallPlatform platform;
  return platform;
}
