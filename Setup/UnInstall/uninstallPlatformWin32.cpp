// The Windows body of the uninstall program's own calls.
#include "Setup/UnInstall/uninstallPlatform.hpp"

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "El/WindowsFirewall/firewall.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/WinApp/osServices.hpp"

namespace
{
/// The volume and index of the file at `path`; false when it does not open.
bool FileIdentity(const wchar_t *path, BY_HANDLE_FILE_INFORMATION &info)
{
  HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(file, &info) != FALSE;
  CloseHandle(file);
  return known;
}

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
    HANDLE held = removeWhenEnded ? CreateFileW(removeWhenEnded, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      &inherited, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr) : INVALID_HANDLE_VALUE;
    bool inherit = held != INVALID_HANDLE_VALUE;
    Win32ProcessStart start;
    start.commandLine = commandLine;
    start.flags = CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS;
    start.inheritHandles = inherit;
    unsigned long error = 0;
    bool started = Win32StartDetached(start, error);
    if (inherit) CloseHandle(held);
    if (!started) SetLastError(error);
    return started;
  }
  unsigned long LastError() override { return GetLastError(); }

  bool ReadWholeFile(const wchar_t *path, std::string &bytes) override { return Win32ReadWholeFile(path, bytes); }
  bool IsFileReadable(const wchar_t *path) override
  {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
  }
  bool ReplaceWholeFile(const wchar_t *path, const std::string &bytes) override
  {
    std::wstring fresh = std::wstring(path) + L".new";
    HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool whole = bytes.size() <= MAXDWORD &&
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    // Moved unflushed, a power cut could leave an empty file in the place of the old one.
    whole = whole && FlushFileBuffers(file);
    CloseHandle(file);
    return whole && MoveFileExW(fresh.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  bool CutFile(const wchar_t *path, uint64_t size) override
  {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    bool cut = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return cut;
  }
  bool SameFile(const wchar_t *a, const wchar_t *b) override
  {
    BY_HANDLE_FILE_INFORMATION first, second;
    return FileIdentity(a, first) && FileIdentity(b, second) &&
      first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
      first.nFileIndexLow == second.nFileIndexLow;
  }
  bool CopyFileOver(const wchar_t *from, const wchar_t *to) override { return CopyFileW(from, to, FALSE) != FALSE; }
  CStringW TempFolder() override { return Win32TempFolder(); }
  CStringW CreateTempFile(const wchar_t *folder, const wchar_t *prefix) override
  {
    wchar_t path[MAX_PATH + 1] = {};
    return GetTempFileNameW(folder, prefix, 0, path) ? CStringW(path) : CStringW();
  }
  CStringW FullPath(const wchar_t *path) override
  {
    DWORD length = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (length == 0) return CStringW();
    std::vector<wchar_t> full(length + 1);
    DWORD written = GetFullPathNameW(path, static_cast<DWORD>(full.size()), full.data(), nullptr);
    return written > 0 && written < full.size() ? CStringW(full.data()) : CStringW();
  }
  bool GetShellFolder(UninstallShellFolder folder, RString &path) override
  {
    int id = folder == UninstallLocalAppData ? CSIDL_LOCAL_APPDATA : CSIDL_PERSONAL;
    wchar_t buffer[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, id | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer))) return false;
    path = WideToUtf8(buffer);
    return true;
  }

  bool RemoveFirewallEntry(const wchar_t *programPath) override { return RemoveAppFromWindowsFirewall(programPath); }
};
} // namespace

IUninstallPlatform &DefaultUninstallPlatform()
{
  static Win32UninstallPlatform platform;
  return platform;
}
