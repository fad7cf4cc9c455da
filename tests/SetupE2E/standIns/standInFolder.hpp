// Where the stand-in libraries keep their records: the folder that the environment variable
// STANDIN_RECORDS names, else the library's own folder.
#pragma once

#include <windows.h>

#include <string>

/// The records folder, with a trailing backslash.
inline std::wstring StandInFolder()
{
  wchar_t records[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableW(L"STANDIN_RECORDS", records, MAX_PATH);
  if (n > 0 && n < MAX_PATH) return std::wstring(records) + L"\\";
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
    reinterpret_cast<LPCWSTR>(&StandInFolder), &module);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.rfind(L'\\') + 1);
}
