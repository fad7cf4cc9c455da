// What the Windows body of durableFile.hpp offers the tests: the system calls that make a file
// new, so that a model of Windows' rules that Wine does not keep (access lists, junctions,
// a user's handle) answers them.
#pragma once

#include <windows.h>

/// The calls under CreateFreshFile, in the system's shape.
struct FreshFileCalls
{
  DWORD(WINAPI *getAttributes)(LPCWSTR);
  BOOL(WINAPI *deleteFile)(LPCWSTR);
  BOOL(WINAPI *removeDirectory)(LPCWSTR);
  HANDLE(WINAPI *createFile)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
};

/// Makes CreateFreshFile call `calls`; null makes it call the system again.
void UseFreshFileCalls(const FreshFileCalls *calls);
