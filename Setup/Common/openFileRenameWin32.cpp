// The rename through an open handle: ntdll's NtSetInformationFile, looked up once, since XP's
// kernel32 has no SetFileInformationByHandle.
#include "Setup/Common/openFileRenameWin32.hpp"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef LONG(WINAPI *SetInformationFile)(HANDLE, void *, void *, ULONG, int);
typedef ULONG(WINAPI *StatusToError)(LONG);

/// The information class of a rename.
constexpr int FileRenameInformation = 10;

/// The system's FILE_RENAME_INFORMATION, which XP's headers do not declare.
struct RenameInformation
{
  BOOLEAN replaceIfExists;
  HANDLE rootDirectory;
  ULONG fileNameLength;
  WCHAR fileName[1];
};

/// ntdll's export `name`, or null.
template <class Function> Function NtdllCall(const char *name)
{
  static const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(ntdll, name)));
}
} // namespace

DWORD RenameOpenFile(HANDLE file, const wchar_t *to, bool replace)
{
  static const auto setInformation = NtdllCall<SetInformationFile>("NtSetInformationFile");
  static const auto statusToError = NtdllCall<StatusToError>("RtlNtStatusToDosError");
  // The full path in the system's own form: "\??\C:\..." or "\??\UNC\server\...".
  wchar_t full[MAX_PATH];
  DWORD length = GetFullPathNameW(to, MAX_PATH, full, nullptr);
  if (!setInformation || !statusToError || length == 0 || length >= MAX_PATH) return ERROR_INVALID_NAME;
  std::wstring name = full[0] == L'\\' && full[1] == L'\\' ? L"\\??\\UNC" + std::wstring(full + 1) : L"\\??\\" + std::wstring(full);
  std::vector<char> buffer(offsetof(RenameInformation, fileName) + name.size() * sizeof(wchar_t));
  auto *info = reinterpret_cast<RenameInformation *>(buffer.data());
  info->replaceIfExists = replace ? TRUE : FALSE;
  info->rootDirectory = nullptr;
  info->fileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
  std::memcpy(info->fileName, name.data(), info->fileNameLength);
  ULONG_PTR status[2] = {}; // IO_STATUS_BLOCK
  LONG result = setInformation(file, status, info, static_cast<ULONG>(buffer.size()), FileRenameInformation);
  return result < 0 ? statusToError(result) : ERROR_SUCCESS;
}
