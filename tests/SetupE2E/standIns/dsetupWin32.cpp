// A stand-in for the DirectX setup library dsetup.dll: DirectXSetupGetVersion reports version
// 4.9 revision 904, or fails when "dsetup.fail" exists, and appends each call to
// "dsetup.calls.txt". Both files lie in the records folder: the one the environment variable
// STANDIN_RECORDS names, else the library's own.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/SetupE2E/standIns/standInFolder.hpp"

extern "C" __declspec(dllexport) int WINAPI DirectXSetupGetVersion(DWORD *version, DWORD *revision)
{
  std::wstring folder = StandInFolder();
  bool fail = GetFileAttributesW((folder + L"dsetup.fail").c_str()) != INVALID_FILE_ATTRIBUTES;
  if (FILE *calls = _wfopen((folder + L"dsetup.calls.txt").c_str(), L"a"))
  {
    std::fprintf(calls, "DirectXSetupGetVersion %s\n", fail ? "failed" : "0x00040009 904");
    std::fclose(calls);
  }
  if (fail) return 0;
  *version = 0x00040009;
  *revision = 904;
  return 1;
}
