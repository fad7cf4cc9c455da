// The Windows body of the uninstall program's own calls.
#include "Setup/UnInstall/uninstallPlatform.hpp"

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <vector>

#include "El/WindowsFirewall/firewall.hpp"

namespace
{
/// The longest path the wide calls take.
constexpr DWORD LongPathChars = 32768;

/// An opened C runtime file, closed when the holder goes.
class OpenedFile
{
public:
  explicit OpenedFile(const wchar_t *path) : _file(_wfopen(path, L"rb")) {}
  ~OpenedFile() { if (_file) fclose(_file); }
  OpenedFile(const OpenedFile &) = delete;
  OpenedFile &operator=(const OpenedFile &) = delete;
  FILE *_file; ///< null when it did not open
};

class Win32UninstallPlatform : public IUninstallPlatform
{
public:
  IRemovalPlatform &Removal() override { return DefaultRemovalPlatform(); }

  CStringW ModuleFileName() override
  {
    // Room for a long path: a cut one would name another log.
    std::vector<wchar_t> path(LongPathChars);
    DWORD length = GetModuleFileNameW(nullptr, path.data(), LongPathChars);
    return length > 0 && length < LongPathChars ? CStringW(path.data()) : CStringW();
  }
  int UserDefaultLanguageId() override { return GetUserDefaultLangID(); }
  int ShowMessage(const wchar_t *text, const wchar_t *caption, unsigned flags) override
  {
    return MessageBoxW(nullptr, text, caption, flags);
  }
  bool StartProcess(const wchar_t *commandLine, const wchar_t *removeWhenEnded) override
  {
    std::vector<wchar_t> line(commandLine, commandLine + wcslen(commandLine) + 1);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // The started program inherits a handle that deletes the file when it is closed: the
    // system closes it when the program has ended (this one closes its own at once).
    SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
    HANDLE held = removeWhenEnded ? CreateFileW(removeWhenEnded, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      &inherited, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr) : INVALID_HANDLE_VALUE;
    bool inherit = held != INVALID_HANDLE_VALUE;
    BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, inherit ? TRUE : FALSE,
      CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process);
    if (inherit) CloseHandle(held);
    if (!started) return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
  }

  bool ReadWholeFile(const wchar_t *path, std::string &bytes) override
  {
    OpenedFile file(path);
    if (!file._file || fseek(file._file, 0, SEEK_END) != 0) return false;
    long size = ftell(file._file);
    if (size < 0 || fseek(file._file, 0, SEEK_SET) != 0) return false;
    std::string read(static_cast<size_t>(size), '\0');
    if (size > 0 && fread(&read[0], 1, read.size(), file._file) != read.size()) return false;
    bytes.swap(read);
    return true;
  }
  bool IsFileReadable(const wchar_t *path) override { return OpenedFile(path)._file != nullptr; }
  bool CopyFileOver(const wchar_t *from, const wchar_t *to) override { return CopyFileW(from, to, FALSE) != FALSE; }
  CStringW TempFolder() override
  {
    wchar_t path[MAX_PATH + 1] = {};
    DWORD length = GetTempPathW(MAX_PATH, path);
    return length > 0 && length < MAX_PATH ? CStringW(path) : CStringW();
  }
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
    char buffer[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathA(nullptr, id | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer))) return false;
    path = RString(buffer);
    return true;
  }

  void RemoveFirewallEntry(const wchar_t *programPath) override { RemoveAppFromWindowsFirewall(programPath); }
};
} // namespace

IUninstallPlatform &DefaultUninstallPlatform()
{
  static Win32UninstallPlatform platform;
  return platform;
}
