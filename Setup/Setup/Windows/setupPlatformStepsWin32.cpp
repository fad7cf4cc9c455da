// The step machine's operating-system calls on Windows: rights, elevation, processes, the
// DirectX probe, version resources, folders and drives.
#include "Setup/Setup/Windows/setupPlatformSteps.hpp"

#include <windows.h>

#include <io.h>
#include <shlobj.h>

#include <vector>

#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/exitCodes.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Setup/Steps/setupStepParts.hpp"
#include "Setup/WinApp/osServices.hpp"
#include "Setup/WinApp/pathText.hpp"

namespace
{
/// Buffers: drive strings (chars offered), volume labels.
constexpr DWORD DriveStringChars = 1023;
constexpr DWORD VolumeLabelChars = 255;
/// Flags of the uninstall program started for an upgrade.
constexpr DWORD UpgradeStartFlags = CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS;
/// _waccess mode: read and write.
constexpr int ReadWriteAccess = 6;

// The root's numeric value is widened through LONG, so a negative value sign-extends to the full
// pointer width, and is then used unchanged as the key handle.
HKEY RootKey(RegistryRoot root) { return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root))); }

/// The security descriptor (owner, group, access list) that `read` fills; empty on failure.
template <class Read> std::vector<BYTE> ReadSecurity(Read read)
{
  // There are two calls. The first passes no buffer and only learns the size into `needed`. A size
  // of zero or a failed second read leaves the descriptor empty, which AccessGranted counts as
  // denial.
  DWORD needed = 0;
  read(nullptr, 0, &needed);
  std::vector<BYTE> descriptor(needed);
  if (needed == 0 || !read(descriptor.data(), needed, &needed)) descriptor.clear();
  return descriptor;
}

/// True when `token` is granted `right` by `descriptor` (only that right mapped as generic write).
bool AccessGranted(HANDLE token, std::vector<BYTE> &descriptor, DWORD right)
{
  // A descriptor that could not be read answers false and is not handed to AccessCheck.
  if (descriptor.empty()) return false;
  // Only generic write is mapped here, to `right`. MapGenericMask turns any generic bits in
  // `desired` into specific ones, because AccessCheck does not accept a desired mask that still
  // holds generic bits.
  GENERIC_MAPPING mapping = {0, right, 0, 0};
  DWORD desired = right;
  MapGenericMask(&desired, &mapping);
  PRIVILEGE_SET privileges = {};
  DWORD privilegesSize = sizeof(privileges);
  DWORD granted = 0;
  BOOL status = FALSE;
  // Both must hold: the call can succeed while `status` reports that the access itself is denied.
  return AccessCheck(descriptor.data(), token, desired, &mapping, &privileges, &privilegesSize, &granted, &status) &&
    status;
}

constexpr SECURITY_INFORMATION OwnerGroupAccess =
  OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

// Reads the program-files folder's owner, group and access list, then checks generic file write
// for `token`. CSIDL_FLAG_CREATE has the folder made if it is absent, and a failed lookup answers
// false.
bool MayWriteProgramFiles(HANDLE token)
{
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder)))
    return false;
  std::vector<BYTE> descriptor = ReadSecurity([&](BYTE *buffer, DWORD size, DWORD *needed) {
    return GetFileSecurityW(folder, OwnerGroupAccess, buffer, size, needed) != FALSE;
  });
  return AccessGranted(token, descriptor, FILE_GENERIC_WRITE);
}

// Does the same check for HKLM\SOFTWARE with KEY_WRITE. Opening the key for reading is enough,
// because only its descriptor is read.
bool MayWriteSoftwareKey(HANDLE token)
{
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  std::vector<BYTE> descriptor = ReadSecurity([&](BYTE *buffer, DWORD size, DWORD *needed) {
    *needed = size;
    // `needed` carries the buffer size in and the required size out. On the sizing call, which has
    // no buffer, the answer is false whatever the status, so only the size it leaves counts.
    LONG status = RegGetKeySecurity(key, OwnerGroupAccess, buffer, needed);
    return buffer ? status == ERROR_SUCCESS : false;
  });
  // The descriptor has been copied into `descriptor`, so the key can be closed before the check.
  RegCloseKey(key);
  return AccessGranted(token, descriptor, KEY_WRITE);
}

} // namespace

// Here, admin rights mean write access to both the program-files folder and HKLM\SOFTWARE, tested
// against the token, not membership of any group.
bool Win32HasAdminRights()
{
  // AccessCheck needs an impersonation token. ImpersonateSelf gives this thread one, and the
  // thread reverts right after opening it, while the opened handle stays usable.
  if (!ImpersonateSelf(SecurityImpersonation)) return false;
  HANDLE token = nullptr;
  BOOL opened = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY | TOKEN_DUPLICATE | READ_CONTROL, TRUE, &token);
  RevertToSelf();
  if (!opened) return false;
  // The registry is checked only when the folder already proved writable.
  bool rights = MayWriteProgramFiles(token) && MayWriteSoftwareKey(token);
  CloseHandle(token);
  return rights;
}

CStringW Win32CommandLineArguments() { return CommandLineArgumentsOf(GetCommandLineW()); }

// The runas verb has the shell start `program` elevated. NOCLOSEPROCESS hands back its process
// handle, and FLAG_NO_UI keeps the shell's own error boxes from showing.
bool Win32RunElevated(const CStringW &program, const CStringW &parameters, int &exitCode, CStringW &error)
{
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"runas";
  info.lpFile = program;
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info))
  {
    DWORD code = GetLastError();
    exitCode = ExitCancelled;
    // A refused elevation prompt is a success with exitCode ExitCancelled. Any other start failure
    // answers false, with the system's text in `error`.
    if (code == ERROR_CANCELLED) return true;
    error = L"cannot start " + program + L": " + SystemErrorText(code);
    return false;
  }
  // Without a process handle, the program's end cannot be waited for, so this counts as an error.
  if (!info.hProcess)
  {
    error = L"cannot start " + program + L": the shell gave no process";
    return false;
  }
  // Its end must be known: a code read before it (STILL_ACTIVE) tells no outcome of it.
  DWORD code = 0;
  if (WaitForSingleObject(info.hProcess, INFINITE) != WAIT_OBJECT_0)
    error = L"cannot wait for the end of " + program + L": " + SystemErrorText(GetLastError());
  else if (!GetExitCodeProcess(info.hProcess, &code))
    error = L"cannot read the exit code of " + program + L": " + SystemErrorText(GetLastError());
  else if (code == STILL_ACTIVE)
    error = program + L" ended with the code that means still running (259)";
  // The handle is closed on every path after the wait. After a failed wait or read, exitCode still
  // receives `code`, and the false answer marks it as meaningless.
  CloseHandle(info.hProcess);
  exitCode = static_cast<int>(code);
  return error.IsEmpty();
}

int Win32ShowMessageBoxWithCaption(const CStringW &text, const CStringW &caption, unsigned type)
{
  return MessageBoxW(nullptr, text, caption, type);
}

bool Win32RegistryKeyExists(RegistryRoot root, const CStringW &key)
{
  HKEY opened = nullptr;
  if (RegOpenKeyExW(RootKey(root), key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

bool Win32RunAndWait(const CStringW &program, const CStringW &commandLine, const CStringW &folder, CStringW &error,
  int &exitCode)
{
  // A program that was not started answers false with the system's text. A started one answers
  // true whatever its outcome.
  Win32RunOutcome run = Win32RunProcess(Win32ProcessStart(program, commandLine, folder, UpgradeStartFlags));
  if (!run.started)
  {
    error = SystemErrorText(run.error);
    return false;
  }
  if (run.ended)
    exitCode = static_cast<int>(run.exitCode);
  else
  {
    // Its end is unknown: no code of it can count as its success.
    FrameLogError("%s: its end could not be waited for: %s", WideToUtf8(program).Data(),
      WideToUtf8(SystemErrorText(run.error)).Data());
    exitCode = ExitFailed;
  }
  return true;
}

bool Win32WaitForProcess(SetupHandle process, int milliseconds)
{
  // A null handle counts as already ended. Any answer other than a timeout, including a failed
  // wait, is true, so a failed wait does not keep the caller polling.
  return !process || WaitForSingleObject(process, static_cast<DWORD>(milliseconds)) != WAIT_TIMEOUT;
}

void Win32CloseProcessHandles(SetupHandle process, SetupHandle thread)
{
  // Either handle may be null and is then skipped.
  if (thread) CloseHandle(thread);
  if (process) CloseHandle(process);
}

bool Win32DirectXVersion(const CStringW &libraryPath, uint32_t &version, uint32_t &revision)
{
  typedef INT(WINAPI * GetVersionFunction)(DWORD *, DWORD *);
  // The library is loaded only for this probe and freed before returning. The outputs are written
  // only when DirectXSetupGetVersion exists and answers nonzero.
  HMODULE library = LoadLibraryW(libraryPath);
  if (!library) return false;
  auto getVersion = reinterpret_cast<GetVersionFunction>(
    reinterpret_cast<void *>(GetProcAddress(library, "DirectXSetupGetVersion")));
  DWORD v = 0, r = 0;
  bool got = getVersion && getVersion(&v, &r) != 0;
  FreeLibrary(library);
  if (got)
  {
    version = v;
    revision = r;
  }
  return got;
}

bool Win32FileProductVersion(const CStringW &path, uint32_t &mostSignificant, uint32_t &leastSignificant)
{
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &handle);
  // A size of zero means the file has no version resource or could not be read.
  if (size == 0) return false;
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(path, 0, size, data.data())) return false;
  VS_FIXEDFILEINFO *info = nullptr;
  UINT infoSize = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&info), &infoSize) || !info) return false;
  mostSignificant = info->dwProductVersionMS;
  leastSignificant = info->dwProductVersionLS;
  return true;
}

// _wrmdir removes only an empty folder.
bool Win32RemoveFolder(const CStringW &path) { return _wrmdir(path) == 0; }

std::vector<CStringW> Win32DriveRoots()
{
  std::vector<wchar_t> buffer(DriveStringChars + 1, 0);
  // The call returns the chars written without the final terminator, or the size needed when the
  // buffer is too small. An answer above the offer leads to one retry at that size.
  DWORD n = GetLogicalDriveStringsW(DriveStringChars, buffer.data());
  if (n > DriveStringChars)
  {
    buffer.assign(n + 1, 0);
    n = GetLogicalDriveStringsW(n, buffer.data());
  }
  std::vector<CStringW> roots;
  // The buffer holds roots such as "C:\\", each ended by a null, with an empty string after the
  // last. An n of zero, meaning failure, gives no roots.
  for (const wchar_t *root = buffer.data(); n > 0 && *root; root += wcslen(root) + 1) roots.emplace_back(root);
  return roots;
}

CStringW Win32VolumeLabel(const CStringW &root)
{
  wchar_t label[VolumeLabelChars + 1] = {};
  // A failure gives an empty label, the same answer as a volume that has no label.
  if (!GetVolumeInformationW(root, label, VolumeLabelChars, nullptr, nullptr, nullptr, nullptr, 0)) return CStringW();
  return CStringW(label);
}

// Answers true only when the path exists and allows both reading and writing.
bool Win32IsAccessible(const CStringW &path) { return _waccess(path, ReadWriteAccess) == 0; }

bool Win32ReplaceFile(const CStringW &from, const CStringW &to)
{
  // Closing a file leaves its bytes in the system's cache: moved unflushed, a power cut could
  // leave an empty file in the place of the old one.
  HANDLE file = CreateFileW(from, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The file is opened with no sharing, so this fails while another handle holds it.
  if (file == INVALID_HANDLE_VALUE) return false;
  bool flushed = FlushFileBuffers(file) != FALSE;
  CloseHandle(file);
  // An unflushed file is never moved, which leaves `to` as it was. WRITE_THROUGH makes the move
  // return only once it has reached the disk.
  return flushed && MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}
