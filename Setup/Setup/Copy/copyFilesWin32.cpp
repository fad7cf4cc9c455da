// The copy worker's files and folders on Windows: the C runtime's wide calls.
#include "Setup/Setup/Copy/copyFiles.hpp"

#include "Setup/Common/durableFile.hpp"
#include "Setup/Common/longPathWin32.hpp"
#include "Setup/Common/openFileRenameWin32.hpp"
#include "Setup/Common/systemErrorText.hpp"

#include <direct.h>
#include <errno.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include "Es/Strings/codePage.hpp"

DestinationFile::~DestinationFile() { Close(); }

bool DestinationFile::Open(const CStringW &path, bool administratorsOnly)
{
  Close();
  _reason.Empty();
  // Made new with the rename right (CloseAs renames through the handle), never through what a
  // user planted at the temporary name.
  intptr_t file = -1;
  if (DWORD error = CreateFreshFile(path, administratorsOnly ? FreshFileAccess::AdministratorsOnly : FreshFileAccess::Inherited, file))
  {
    SetLastError(error);
    KeepReason();
    return false;
  }
  _file = file;
  return true;
}

bool DestinationFile::Write(const void *bytes, size_t size)
{
  const char *next = static_cast<const char *>(bytes);
  while (size)
  {
    DWORD chunk = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size), written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(_file), next, chunk, &written, nullptr) || !written)
    {
      // A write that takes nothing without an error: the disc is full.
      if (!written && GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_DISK_FULL);
      KeepReason();
      return false;
    }
    next += written;
    size -= written;
  }
  return true;
}

bool DestinationFile::Flush()
{
  if (FlushFileBuffers(reinterpret_cast<HANDLE>(_file))) return true;
  KeepReason();
  return false;
}

bool DestinationFile::Close()
{
  if (_file == -1) return true;
  bool closed = CloseHandle(reinterpret_cast<HANDLE>(_file)) != 0;
  _file = -1;
  if (!closed) KeepReason();
  return closed;
}

RenameResult DestinationFile::CloseAs(const CStringW &to, bool replace)
{
  HANDLE file = reinterpret_cast<HANDLE>(_file);
  DWORD error = RenameOpenFile(file, to, replace);
  DWORD attributes = replace && error != ERROR_SUCCESS ? GetFileAttributesW(to) : INVALID_FILE_ATTRIBUTES;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY))
  {
    // Windows replaces no read-only file by a rename (Wine does); the player's read-only file
    // is replaced all the same, as a copy over it was before.
    SetFileAttributesW(to, attributes & ~FILE_ATTRIBUTE_READONLY);
    error = RenameOpenFile(file, to, replace);
    if (error != ERROR_SUCCESS) SetFileAttributesW(to, attributes);
  }
  if (error != ERROR_SUCCESS)
  {
    if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) return RenameResult::Taken;
    _reason = SystemErrorText(error);
    // Windows answers "access denied" for a file that a program runs from.
    bool inUse = replace && (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION);
    return inUse ? RenameResult::InUse : RenameResult::Failed;
  }
  return Close() ? RenameResult::Done : RenameResult::Failed;
}

void DestinationFile::KeepReason() { _reason = SystemErrorText(GetLastError()); }

bool DeleteCopyFile(const CStringW &path) { return DeleteFileW(LongPathForm(path).c_str()) != 0; }

bool EnterFolder(const CStringW &path) { return _wchdir(path) == 0; }

bool IsCurrentFolder(const CStringW &path)
{
  wchar_t current[CopyMaxPath];
  return _wgetcwd(current, CopyMaxPath) && _wcsicmp(current, path) == 0;
}

bool FileOpensForRead(const CStringW &path)
{
  FILE *file = _wfopen(path, L"rb");
  if (!file) return false;
  fclose(file);
  return true;
}

int MakeFolder(const CStringW &path) { return _wmkdir(path) == 0 ? 0 : errno; }

CStringW AbsolutePath(const CStringW &path)
{
  wchar_t full[CopyMaxPath];
  return _wfullpath(full, path, CopyMaxPath) ? CStringW(full) : CStringW();
}

gzFile OpenGzipSource(const char *path) { return gzopen_w(Utf8ToWide(path).c_str(), "rb"); }

FILE *OpenVolumeFile(const char *path)
{
  FILE *file = _wfopen(Utf8ToWide(path).c_str(), L"rb");
  if (file) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

bool SeekVolumeFile(FILE *file, uint64_t offset) { return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0; }
