// Folder links for the removal tests: a symbolic link where the system makes them, else a
// junction (a mount-point reparse point), else, under Wine, which makes neither, a symbolic
// link of the host system (Wine shows it as a reparse point).
#include "tests/SetupCommon/removalTestSupport.hpp"

#include <windows.h>
#include <winioctl.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace removaltest
{
namespace
{
bool IsReparsePoint(const std::wstring &path)
{
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool MakeSymbolicLink(const std::wstring &link, const std::wstring &target)
{
  typedef BOOLEAN(WINAPI * CreateLinkCall)(LPCWSTR, LPCWSTR, DWORD);
  CreateLinkCall create = reinterpret_cast<CreateLinkCall>(
    reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
  if (!create) return false;
  const DWORD directory = 0x1, unprivileged = 0x2;
  if (!create(link.c_str(), target.c_str(), directory | unprivileged)) create(link.c_str(), target.c_str(), directory);
  return IsReparsePoint(link);
}

/// The mount-point form of a reparse buffer (the system headers keep it for drivers).
struct MountPointBuffer
{
  DWORD tag;
  WORD dataLength;
  WORD reserved;
  WORD substituteOffset;
  WORD substituteLength;
  WORD printOffset;
  WORD printLength;
  WCHAR names[1024];
};

bool MakeJunction(const std::wstring &link, const std::wstring &target)
{
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::wstring substitute = L"\\??\\" + target;
  MountPointBuffer buffer = {};
  buffer.tag = IO_REPARSE_TAG_MOUNT_POINT;
  buffer.substituteOffset = 0;
  buffer.substituteLength = static_cast<WORD>(substitute.size() * sizeof(WCHAR));
  buffer.printOffset = static_cast<WORD>(buffer.substituteLength + sizeof(WCHAR));
  buffer.printLength = static_cast<WORD>(target.size() * sizeof(WCHAR));
  std::memcpy(buffer.names, substitute.c_str(), buffer.substituteLength);
  std::memcpy(reinterpret_cast<char *>(buffer.names) + buffer.printOffset, target.c_str(), buffer.printLength);
  buffer.dataLength = static_cast<WORD>(4 * sizeof(WORD) + buffer.printOffset + buffer.printLength + sizeof(WCHAR));
  DWORD returned = 0;
  BOOL done = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &buffer, buffer.dataLength + 8, nullptr, 0, &returned, nullptr);
  CloseHandle(handle);
  if (!done) RemoveDirectoryW(link.c_str());
  return done && IsReparsePoint(link);
}
/// The host path of a Windows path, through Wine's own export; empty outside Wine.
std::wstring HostPath(const std::wstring &path)
{
  typedef char *(__cdecl * ToUnixCall)(LPCWSTR);
  ToUnixCall toUnix = reinterpret_cast<ToUnixCall>(
    reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return std::wstring();
  char *unixPath = toUnix(path.c_str());
  if (!unixPath) return std::wstring();
  wchar_t wide[MAX_PATH * 4];
  int length = MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, wide, MAX_PATH * 4);
  HeapFree(GetProcessHeap(), 0, unixPath);
  return length > 0 ? std::wstring(wide) : std::wstring();
}

/// Runs the host program `program` (a Windows path) with `arguments` through Wine, which
/// starts host programs as well; they run on their own, so wait until `done` holds.
bool RunHostProgram(const std::wstring &program, const std::wstring &arguments, bool (*done)(const std::wstring &),
  const std::wstring &path)
{
  if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  std::wstring command = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int wait = 0; wait < 100 && !done(path); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(30));
  return done(path);
}

bool IsGone(const std::wstring &path) { return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES; }

/// "ln -s" of the host system, under Wine.
bool MakeHostLinkUnderWine(const std::wstring &link, const std::wstring &target)
{
  size_t slash = link.find_last_of(L'\\');
  std::wstring hostTarget = HostPath(target), hostParent = HostPath(link.substr(0, slash));
  if (hostTarget.empty() || hostParent.empty()) return false;
  return RunHostProgram(L"Z:\\bin\\ln", L"-s \"" + hostTarget + L"\" \"" + hostParent + L"/" + link.substr(slash + 1) + L"\"",
    IsReparsePoint, link);
}
} // namespace

FolderLink MakeFolderLink(const std::wstring &link, const std::wstring &target)
{
  if (MakeSymbolicLink(link, target) || MakeJunction(link, target)) return FolderLink::System;
  return MakeHostLinkUnderWine(link, target) ? FolderLink::HostLink : FolderLink::None;
}

void RemoveFolderLink(const std::wstring &link)
{
  if (!IsReparsePoint(link) || RemoveDirectoryW(link.c_str())) return;
  std::wstring hostLink = HostPath(link);
  if (!hostLink.empty()) RunHostProgram(L"Z:\\bin\\rm", L"\"" + hostLink + L"\"", IsGone, link);
}
} // namespace removaltest
