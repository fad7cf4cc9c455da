// Durable files on Windows: flushed through FlushFileBuffers, moved with MoveFileExW.
#include "Setup/Common/durableFile.hpp"

#include <windows.h>

unsigned long ReplaceFileDurably(const wchar_t *path, const void *data, size_t size,
  const std::function<void(const wchar_t *fresh)> &beforeMove)
{
  std::wstring fresh = ReplacementPath(path);
  HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD error = 0;
  for (const char *p = static_cast<const char *>(data), *end = p + size; p < end && !error;)
  {
    DWORD chunk = static_cast<DWORD>(end - p > 0x40000000 ? 0x40000000 : end - p), written = 0;
    if (!WriteFile(file, p, chunk, &written, nullptr)) error = GetLastError();
    else if (written != chunk) error = ERROR_DISK_FULL;
    p += written;
  }
  // Moved unflushed, a power cut could leave an empty file in the place of the old one.
  if (!error && !FlushFileBuffers(file)) error = GetLastError();
  CloseHandle(file);
  if (!error && beforeMove) beforeMove(fresh.c_str());
  if (!error && !MoveFileExW(fresh.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error) DeleteFileW(fresh.c_str());
  return error;
}

unsigned long CAppendedFile::Open(const wchar_t *path)
{
  Close();
  // Write access (a flush needs it) and the end once: no other writer shares the file.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  LARGE_INTEGER end = {};
  if (!SetFilePointerEx(file, end, nullptr, FILE_END))
  {
    DWORD error = GetLastError();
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
  DWORD written = 0;
  if (size > MAXDWORD) return ERROR_INVALID_PARAMETER;
  if (size > 0 && !WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr)) return GetLastError();
  if (written != size) return ERROR_DISK_FULL;
  return durable && !FlushFileBuffers(file) ? GetLastError() : 0;
}

void CAppendedFile::Close()
{
  if (!IsOpen()) return;
  CloseHandle(reinterpret_cast<HANDLE>(_handle));
  _handle = Closed;
}
