// Windows body of the file calls: CreateFileW, ReadFile, WriteFile and friends. Names arrive in
// UTF-8 and reach the system as UTF-16, so that no name depends on the ANSI code page.
#include "El/QStream/fileHandle.hpp"

#include <io.h>
#include <windows.h>

#include "Es/Strings/codePage.hpp"

FileHandle FileOpenRead(const char *name)
{
  // FILE_SHARE_READ lets others open the file for reading but refuses writers while this handle is
  // open.
  return CreateFileW(Utf8ToWide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

FileHandle FileOpenWrite(const char *name)
{
  // Share mode 0 refuses every other open. CREATE_ALWAYS truncates an existing file.
  return CreateFileW(Utf8ToWide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

FileHandle FileOpenAppend(const char *name)
{
  HANDLE handle = CreateFileW(Utf8ToWide(name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // OPEN_ALWAYS keeps the existing contents, and the pointer is moved to the end once.
  if (handle != INVALID_HANDLE_VALUE) SetFilePointer(handle, 0, nullptr, FILE_END);
  return handle;
}

bool FileClose(FileHandle handle)
{
  return CloseHandle(handle) != 0;
}

bool FileSeek(FileHandle handle, uint32_t position)
{
  LONG high = 0;
  // 0xFFFFFFFF is both a valid low part and the failure value, so the error is cleared first and
  // only a set error counts as failure.
  SetLastError(NO_ERROR);
  // With a high part of 0, the distance is read as 64 bits, so position 0x80000000 moves to 2 GB
  // rather than going backwards.
  DWORD low = SetFilePointer(handle, static_cast<LONG>(position), &high, FILE_BEGIN);
  return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

int FileRead(FileHandle handle, void *buffer, int count)
{
  DWORD done = 0;
  // A single ReadFile call; at the end of the file it succeeds with 0 bytes.
  if (!ReadFile(handle, buffer, static_cast<DWORD>(count), &done, nullptr)) return -1;
  return static_cast<int>(done);
}

int FileWrite(FileHandle handle, const void *buffer, int count)
{
  DWORD done = 0;
  if (!WriteFile(handle, buffer, static_cast<DWORD>(count), &done, nullptr)) return -1;
  return static_cast<int>(done);
}

uint32_t FileSize(FileHandle handle)
{
  // With no high-part pointer, this returns only the low 32 bits, and 0xFFFFFFFF on failure.
  return GetFileSize(handle, nullptr);
}

bool FileLastWriteTime(FileHandle handle, uint64_t &fileTime)
{
  FILETIME written;
  if (!GetFileTime(handle, nullptr, nullptr, &written)) return false;
  fileTime = (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  return true;
}

int FileLastError()
{
  return static_cast<int>(GetLastError());
}

bool FileMakeWritable(const char *name)
{
  std::wstring wide = Utf8ToWide(name);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Only the read-only bit is cleared; every other attribute is written back unchanged.
  return SetFileAttributesW(wide.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) != 0;
}

bool FileDelete(const char *name)
{
  return DeleteFileW(Utf8ToWide(name).c_str()) != 0;
}

bool FileAccessReadWrite(const char *name)
{
  return _waccess(Utf8ToWide(name).c_str(), 6) == 0;
}

bool FileAttributeTest(const char *name)
{
  DWORD attributes = GetFileAttributesW(Utf8ToWide(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  // Read-only files and folders count as true before the system bit is looked at.
  if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return true;
  return (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
}
