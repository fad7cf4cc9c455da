// Folder links for the removal tests: a symbolic link where the system makes them, else a
// junction (a mount-point reparse point).
#include "tests/SetupRemoval/removalTestSupport.hpp"

#include <windows.h>
#include <winioctl.h>

#include <cstring>

namespace removaltest
{
namespace
{
// True only when the path exists and carries the reparse-point attribute, which both symbolic
// links and junctions have, so it confirms that some kind of folder link was made.
bool IsReparsePoint(const std::wstring &path)
{
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// CreateSymbolicLinkW is looked up at run time, so the tests still load where kernel32 lacks it;
// false then sends MakeFolderLink on to a junction.
bool MakeSymbolicLink(const std::wstring &link, const std::wstring &target)
{
  typedef BOOLEAN(WINAPI * CreateLinkCall)(LPCWSTR, LPCWSTR, DWORD);
  CreateLinkCall create = reinterpret_cast<CreateLinkCall>(
    reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
  if (!create) return false;
  const DWORD directory = 0x1, unprivileged = 0x2;
  // The unprivileged flag is tried first; if that call fails, the link is retried with the
  // directory flag alone, and the attribute check below decides the result rather than the second
  // call's return.
  if (!create(link.c_str(), target.c_str(), directory | unprivileged)) create(link.c_str(), target.c_str(), directory);
  return IsReparsePoint(link);
}

/// The mount-point form of a reparse buffer (the system headers keep it for drivers).
struct MountPointBuffer
{
  // tag, dataLength and reserved make an 8-byte header that dataLength does not count; the offsets
  // and lengths are byte counts into names.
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
  // A junction is an empty folder given a mount-point reparse point, so the folder must be created
  // first; this fails when `link` already exists.
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, and
  // FILE_FLAG_OPEN_REPARSE_POINT opens the folder itself rather than anything it points to.
  HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::wstring substitute = L"\\??\\" + target;
  MountPointBuffer buffer = {};
  buffer.tag = IO_REPARSE_TAG_MOUNT_POINT;
  buffer.substituteOffset = 0;
  buffer.substituteLength = static_cast<WORD>(substitute.size() * sizeof(WCHAR));
  // The print name starts one wide character after the substitute name, past its NUL left by the
  // zeroed buffer: for target "C:\T", the substitute has 8 characters (16 bytes), so printOffset
  // is 18 and printLength is 8.
  buffer.printOffset = static_cast<WORD>(buffer.substituteLength + sizeof(WCHAR));
  buffer.printLength = static_cast<WORD>(target.size() * sizeof(WCHAR));
  std::memcpy(buffer.names, substitute.c_str(), buffer.substituteLength);
  std::memcpy(reinterpret_cast<char *>(buffer.names) + buffer.printOffset, target.c_str(), buffer.printLength);
  // Counts the four offset and length words, both names and the print name's NUL: 8 + 18 + 8 + 2 =
  // 36 for "C:\T".
  buffer.dataLength = static_cast<WORD>(4 * sizeof(WORD) + buffer.printOffset + buffer.printLength + sizeof(WCHAR));
  DWORD returned = 0;
  BOOL done = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &buffer, buffer.dataLength + 8, nullptr, 0, &returned, nullptr);
  CloseHandle(handle);
  // Without this, a failed call would leave a plain empty folder at `link`.
  if (!done) RemoveDirectoryW(link.c_str());
  return done && IsReparsePoint(link);
}
} // namespace

// A junction is tried only when no symbolic link resulted.
bool MakeFolderLink(const std::wstring &link, const std::wstring &target)
{
  return MakeSymbolicLink(link, target) || MakeJunction(link, target);
}
} // namespace removaltest
