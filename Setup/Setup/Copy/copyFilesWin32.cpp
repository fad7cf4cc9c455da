// The copy worker's files and folders on Windows: the C runtime's wide calls.
#include "Setup/Setup/Copy/copyFiles.hpp"

#include "Setup/Common/longPathWin32.hpp"
#include "Setup/Common/systemErrorText.hpp"

#include <direct.h>
#include <errno.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Es/Strings/codePage.hpp"

DestinationFile::~DestinationFile() { Close(); }

bool DestinationFile::Open(const CStringW &path)
{
  Close();
  _reason.Empty();
  // DELETE: CloseAs renames the file through this handle.
  // A temporary name may pass MAX_PATH where its file's name does not.
  HANDLE file = CreateFileW(LongPathForm(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
  {
    KeepReason();
    return false;
  }
  _file = reinterpret_cast<intptr_t>(file);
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
  // The native call behind MoveFileEx, on the handle already open (XP has no
  // SetFileInformationByHandle): MoveFileEx opens the file again and looks at both names first.
  typedef LONG(WINAPI * SetInformation)(HANDLE, void *, void *, ULONG, int);
  typedef ULONG(WINAPI * StatusToError)(LONG);
  static const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  static const auto setInformation = reinterpret_cast<SetInformation>(
    reinterpret_cast<void *>(GetProcAddress(ntdll, "NtSetInformationFile")));
  static const auto statusToError =
    reinterpret_cast<StatusToError>(reinterpret_cast<void *>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
  constexpr int FileRenameInformation = 10;
  struct RenameInformation
  {
    BOOLEAN replaceIfExists;
    HANDLE rootDirectory;
    ULONG fileNameLength;
    WCHAR fileName[1];
  };
  // The full path in the system's own form: "\??\C:\..." or "\??\UNC\server\...".
  wchar_t full[CopyMaxPath];
  DWORD length = GetFullPathNameW(to, CopyMaxPath, full, nullptr);
  if (!setInformation || !statusToError || length == 0 || length >= static_cast<DWORD>(CopyMaxPath))
  {
    _reason = SystemErrorText(ERROR_INVALID_NAME);
    return RenameResult::Failed;
  }
  std::wstring name = full[0] == L'\\' && full[1] == L'\\' ? L"\\??\\UNC" + std::wstring(full + 1) : L"\\??\\" + std::wstring(full);
  std::vector<char> buffer(offsetof(RenameInformation, fileName) + name.size() * sizeof(wchar_t));
  auto *info = reinterpret_cast<RenameInformation *>(buffer.data());
  info->replaceIfExists = replace ? TRUE : FALSE;
  info->rootDirectory = nullptr;
  info->fileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
  std::memcpy(info->fileName, name.data(), info->fileNameLength);
  ULONG_PTR status[2] = {}; // IO_STATUS_BLOCK
  auto rename = [&]() {
    return setInformation(reinterpret_cast<HANDLE>(_file), status, info, static_cast<ULONG>(buffer.size()),
      FileRenameInformation);
  };
  LONG result = rename();
  DWORD attributes = replace && result < 0 ? GetFileAttributesW(to) : INVALID_FILE_ATTRIBUTES;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY))
  {
    // Windows replaces no read-only file by a rename (Wine does); the player's read-only file
    // is replaced all the same, as a copy over it was before.
    SetFileAttributesW(to, attributes & ~FILE_ATTRIBUTE_READONLY);
    result = rename();
    if (result < 0) SetFileAttributesW(to, attributes);
  }
  if (result < 0)
  {
    DWORD error = statusToError(result);
    if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) return RenameResult::Taken;
    _reason = SystemErrorText(error);
    return RenameResult::Failed;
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
