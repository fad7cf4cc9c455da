// A stand-in for the Game Explorer installation library GameuxInstallHelper.dll. Every call is
// a line of "GameuxInstallHelper.calls.txt" with its arguments (scope, GUID, task type and
// index, texts). AddToGameExplorerA hands out a fixed GUID, or fails with E_FAIL when
// "GameuxInstallHelper.fail" exists, and as the real library when the definition file or the
// install folder does not open by the ANSI path it was given. "GameuxInstallHelper.sleep" holds
// the milliseconds that AddToGameExplorerA takes first; with "GameuxInstallHelper.kill" it
// ends the program that loaded it in the middle of the registration (exit code 255), and
// RemoveFromGameExplorer of the GUID that "GameuxInstallHelper.removekill" holds (in its
// registry text form) ends it in the middle of a removal, once (the file goes first), as a
// crash or the task manager would; "GameuxInstallHelper.removesleep" holds the milliseconds
// that RemoveFromGameExplorer takes, and with "GameuxInstallHelper.removefail" it fails with
// E_FAIL. These files lie in the records folder: the one the environment variable STANDIN_RECORDS names,
// else the library's own.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/SetupE2E/standIns/standInFolder.hpp"

namespace
{
/// The GUID the stand-in registers every game under.
const GUID GameGuid = {0x0000BEEF, 0x0042, 0x4A1B, {0x80, 0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0x0F}};

/// The GUID in its registry text form: braces, upper-case hexadecimal.
std::string GuidText(const GUID *guid)
{
  char text[40];
  std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
    static_cast<unsigned long>(guid->Data1), guid->Data2, guid->Data3, guid->Data4[0], guid->Data4[1], guid->Data4[2],
    guid->Data4[3], guid->Data4[4], guid->Data4[5], guid->Data4[6], guid->Data4[7]);
  return text;
}

/// Appends one line: the call's name, the GUID and the rest.
void Record(const char *call, const GUID *guid, const std::string &rest)
{
  FILE *file = _wfopen((StandInFolder() + L"GameuxInstallHelper.calls.txt").c_str(), L"a");
  if (!file) return;
  std::fprintf(file, "%s %s%s\n", call, GuidText(guid).c_str(), rest.c_str());
  std::fclose(file);
}
} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI AddToGameExplorerA(const char *gdf, const char *installFolder, int scope,
  GUID *guid)
{
  Record("AddToGameExplorerA", guid, std::string(" scope=") + std::to_string(scope) + " gdf=" + gdf + " folder=" +
    installFolder);
  // "GameuxInstallHelper.sleep" holds the milliseconds the registration takes.
  if (FILE *sleep = _wfopen((StandInFolder() + L"GameuxInstallHelper.sleep").c_str(), L"r"))
  {
    int ms = 0;
    if (std::fscanf(sleep, "%d", &ms) == 1 && ms > 0) Sleep(static_cast<DWORD>(ms));
    std::fclose(sleep);
  }
  if (GetFileAttributesW((StandInFolder() + L"GameuxInstallHelper.kill").c_str()) != INVALID_FILE_ATTRIBUTES)
    TerminateProcess(GetCurrentProcess(), 255);
  if (GetFileAttributesW((StandInFolder() + L"GameuxInstallHelper.fail").c_str()) != INVALID_FILE_ATTRIBUTES) return E_FAIL;
  // The real library reads the definition file and the folder through these ANSI paths.
  if (GetFileAttributesA(gdf) == INVALID_FILE_ATTRIBUTES || GetFileAttributesA(installFolder) == INVALID_FILE_ATTRIBUTES)
    return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  *guid = GameGuid;
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateTaskA(int scope, GUID *guid, int type, int index, const char *name,
  const char *program, const char *arguments)
{
  Record("CreateTaskA", guid, " scope=" + std::to_string(scope) + " type=" + std::to_string(type) + " index=" +
    std::to_string(index) + " name=" + name + " program=" + program + " arguments=" + arguments);
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI RemoveFromGameExplorer(GUID *guid)
{
  Record("RemoveFromGameExplorer", guid, "");
  std::wstring kill = StandInFolder() + L"GameuxInstallHelper.removekill";
  char named[40] = {};
  if (FILE *file = _wfopen(kill.c_str(), L"r"))
  {
    std::fscanf(file, "%39s", named);
    std::fclose(file);
  }
  if (GuidText(guid) == named && DeleteFileW(kill.c_str())) TerminateProcess(GetCurrentProcess(), 255);
  if (FILE *sleep = _wfopen((StandInFolder() + L"GameuxInstallHelper.removesleep").c_str(), L"r"))
  {
    int ms = 0;
    if (std::fscanf(sleep, "%d", &ms) == 1 && ms > 0) Sleep(static_cast<DWORD>(ms));
    std::fclose(sleep);
  }
  if (GetFileAttributesW((StandInFolder() + L"GameuxInstallHelper.removefail").c_str()) != INVALID_FILE_ATTRIBUTES)
    return E_FAIL;
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI RemoveTasks(GUID *guid)
{
  Record("RemoveTasks", guid, "");
  return S_OK;
}
