// What the Windows body of replacedFileSystem.hpp offers the tests: the system calls that keep
// a copy of a file, so that a model of Windows' rules that Wine run as root does not keep (a
// read-only file refuses writing) answers them.
#pragma once

#include <windows.h>

/// The calls under CopyWholeFile, in the system's shape.
struct CopyWholeFileCalls
{
  BOOL(WINAPI *copyFile)(LPCWSTR, LPCWSTR, BOOL);
  BOOL(WINAPI *setAttributes)(LPCWSTR, DWORD);
  HANDLE(WINAPI *createFile)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
  BOOL(WINAPI *flush)(HANDLE);
  BOOL(WINAPI *close)(HANDLE);
  BOOL(WINAPI *deleteFile)(LPCWSTR);
};

/// Makes CopyWholeFile call `calls`; null makes it call the system again.
void UseCopyWholeFileCalls(const CopyWholeFileCalls *calls);
