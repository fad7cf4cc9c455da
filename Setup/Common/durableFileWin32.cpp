// Durable files on Windows: made new with CreateFileW, flushed through FlushFileBuffers, moved
// with MoveFileExW.
#include "Setup/Common/durableFile.hpp"

#include <windows.h>

#include "Setup/Common/durableFileTestingWin32.hpp"
#include "Setup/Common/longPathWin32.hpp"
#include "Setup/WinApp/fileAccessList.hpp"

namespace
{
const FreshFileCalls SystemCalls = {GetFileAttributesW, DeleteFileW, RemoveDirectoryW, CreateFileW};
const FreshFileCalls *Calls = &SystemCalls;

/// Writes all `size` bytes at `data` to `file`; 0 or the system's error code.
DWORD WriteAll(HANDLE file, const void *data, size_t size)
{
  for (const char *p = static_cast<const char *>(data), *end = p + size; p < end;)
  {
    DWORD chunk = static_cast<DWORD>(end - p > 0x40000000 ? 0x40000000 : end - p), written = 0;
    if (!WriteFile(file, p, chunk, &written, nullptr)) return GetLastError();
    if (written != chunk) return ERROR_DISK_FULL;
    p += written;
  }
  return 0;
}
} // namespace

void UseFreshFileCalls(const FreshFileCalls *calls) { Calls = calls ? calls : &SystemCalls; }

unsigned long CreateFreshFile(const wchar_t *path, FreshFileAccess access, intptr_t &handle)
{
  std::wstring name = LongPathForm(path);
  // The name itself, not what a link there leads to.
  DWORD attributes = Calls->getAttributes(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
  {
    bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // No run leaves a folder there: it is a user's, and stays.
    if (folder && !link) return ERROR_ALREADY_EXISTS;
    // A link to a folder or a junction goes as a folder does, and only the link goes.
    BOOL gone = folder ? Calls->removeDirectory(name.c_str()) : Calls->deleteFile(name.c_str());
    if (!gone && GetLastError() != ERROR_FILE_NOT_FOUND) return GetLastError();
  }
  SECURITY_ATTRIBUTES security = {sizeof(security), nullptr, FALSE};
  if (access == FreshFileAccess::AdministratorsOnly && !(security.lpSecurityDescriptor = Win32AdministratorsDescriptor()))
    return GetLastError();
  // CREATE_NEW fails where any name is, and with FILE_FLAG_OPEN_REPARSE_POINT a link planted
  // since is such a name rather than a way to its target.
  HANDLE file = Calls->createFile(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
    security.lpSecurityDescriptor ? &security : nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
    nullptr);
  DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (security.lpSecurityDescriptor) LocalFree(security.lpSecurityDescriptor);
  if (error) return error;
  handle = reinterpret_cast<intptr_t>(file);
  return 0;
}

unsigned long WriteFreshFile(const wchar_t *path, const void *data, size_t size, FreshFileAccess access, bool flush)
{
  intptr_t handle = 0;
  if (unsigned long error = CreateFreshFile(path, access, handle)) return error;
  HANDLE file = reinterpret_cast<HANDLE>(handle);
  DWORD error = WriteAll(file, data, size);
  // Moved unflushed, a power cut could leave an empty file in the place of the old one.
  if (!error && flush && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && !error) error = GetLastError();
  if (error) DeleteFileW(LongPathForm(path).c_str());
  return error;
}

unsigned long ReplaceFileDurably(const wchar_t *path, const void *data, size_t size, FreshFileAccess access)
{
  std::wstring fresh = ReplacementPath(path);
  DWORD error = WriteFreshFile(fresh.c_str(), data, size, access, true);
  if (error) return error;
  if (MoveFileExW(fresh.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  error = GetLastError();
  DeleteFileW(fresh.c_str());
  return error;
}

unsigned long CAppendedFile::Open(const wchar_t *path)
{
  Close();
  // Write access (a flush needs it) and the end once: no other writer shares the file. The
  // link itself, when one is at the name, which is then refused.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  BY_HANDLE_FILE_INFORMATION info = {};
  LARGE_INTEGER end = {};
  DWORD error = 0;
  if (!GetFileInformationByHandle(file, &info)) error = GetLastError();
  else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) error = ERROR_CANT_ACCESS_FILE;
  else if (info.nNumberOfLinks != 1) error = ERROR_TOO_MANY_LINKS;
  else if (!SetFilePointerEx(file, end, nullptr, FILE_END)) error = GetLastError();
  if (error)
  {
    CloseHandle(file);
    return error;
  }
  _handle = reinterpret_cast<intptr_t>(file);
  return 0;
}

unsigned long CAppendedFile::Append(const void *data, size_t size, bool durable)
{
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  HANDLE file = reinterpret_cast<HANDLE>(_handle);
  if (DWORD error = WriteAll(file, data, size)) return error;
  return durable && !FlushFileBuffers(file) ? GetLastError() : 0;
}

void CAppendedFile::Close()
{
  if (!IsOpen()) return;
  CloseHandle(reinterpret_cast<HANDLE>(_handle));
  _handle = Closed;
}
