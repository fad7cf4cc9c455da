// Which program holds a file, from the Restart Manager: rstrtmgr.dll is loaded by name, since
// Windows XP has none; without it, or when it names no program, the answer is empty.
#include "Setup/Common/fileHolder.hpp"

#include <windows.h>

#include <restartmanager.h>

#include "Setup/Common/longPathWin32.hpp"

namespace
{
using StartSession = DWORD(WINAPI *)(DWORD *, DWORD, WCHAR *);
using RegisterResources = DWORD(WINAPI *)(DWORD, UINT, LPCWSTR *, UINT, RM_UNIQUE_PROCESS *, UINT, LPCWSTR *);
using GetList = DWORD(WINAPI *)(DWORD, UINT *, UINT *, RM_PROCESS_INFO *, LPDWORD);
using EndSession = DWORD(WINAPI *)(DWORD);

/// The most programs asked about at once: the box names the first.
constexpr UINT MostHolders = 8;

/// A function of `library` by its name, as the type `T`.
template <typename T> T Function(HMODULE library, const char *name)
{
  return reinterpret_cast<T>(reinterpret_cast<void *>(GetProcAddress(library, name)));
}
} // namespace

std::wstring ProgramHoldingFile(const wchar_t *path)
{
  HMODULE library = LoadLibraryW(L"rstrtmgr.dll");
  if (!library) return std::wstring();
  auto start = Function<StartSession>(library, "RmStartSession");
  auto registerFiles = Function<RegisterResources>(library, "RmRegisterResources");
  auto getList = Function<GetList>(library, "RmGetList");
  auto end = Function<EndSession>(library, "RmEndSession");
  std::wstring name;
  DWORD session = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (start && registerFiles && getList && end && start(&session, 0, key) == ERROR_SUCCESS)
  {
    std::wstring file = LongPathForm(path);
    LPCWSTR files[] = {file.c_str()};
    RM_PROCESS_INFO holders[MostHolders];
    UINT needed = 0, count = MostHolders;
    DWORD reasons = 0;
    // ERROR_MORE_DATA leaves the list empty: more programs than asked for hold it.
    if (registerFiles(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS &&
        getList(session, &needed, &count, holders, &reasons) == ERROR_SUCCESS && count > 0)
      name = holders[0].strAppName;
    end(session);
  }
  FreeLibrary(library);
  return name;
}
