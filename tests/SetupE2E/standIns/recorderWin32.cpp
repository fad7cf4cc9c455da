// A stand-in for an outside program that the setup program starts (DXSETUP.exe, OpenALwEAX.exe,
// run-after and finish-action programs). Each start appends one line to "<name>.calls.txt":
// "args=<command-line arguments>|cwd=<current folder>". "<name>.exit" holds the exit code to
// end with (0 without it) and "<name>.sleep" the milliseconds to run first (0 without it), so
// that tests choose success, failure and time; after a sleep a second line tells whether the
// current folder is still there ("ended|cwd there" or "ended|cwd gone"). With "<name>.kill" it
// first ends the program that started it, as the task manager would (exit code 255). These
// files lie in the folder that the environment variable STANDIN_RECORDS names, else beside the
// program.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
/// Where the program's record and choice files lie, followed by its own name without ".exe".
std::wstring OwnBase()
{
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring base = path;
  size_t dot = base.rfind(L'.');
  if (dot != std::wstring::npos) base.resize(dot);
  wchar_t records[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableW(L"STANDIN_RECORDS", records, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return base;
  return std::wstring(records) + L"\\" + base.substr(base.rfind(L'\\') + 1);
}

/// The number in the file at `path`; `fallback` when it cannot be read.
int ReadNumber(const std::wstring &path, int fallback)
{
  FILE *file = _wfopen(path.c_str(), L"r");
  if (!file) return fallback;
  int value = fallback;
  if (std::fscanf(file, "%d", &value) != 1) value = fallback;
  std::fclose(file);
  return value;
}

/// Ends the process that started this one; false when it is not found or cannot be ended.
bool EndParent()
{
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  CloseHandle(snapshot);
  HANDLE process = parent ? OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, parent) : nullptr;
  if (!process) return false;
  bool ended = TerminateProcess(process, 255) && WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

/// The arguments of this process's command line: what follows the program's own name.
std::wstring Arguments()
{
  const wchar_t *line = GetCommandLineW();
  bool quoted = *line == L'"';
  if (quoted) ++line;
  while (*line && (quoted ? *line != L'"' : *line != L' ' && *line != L'\t')) ++line;
  if (quoted && *line) ++line;
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  std::wstring base = OwnBase();
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  if (FILE *calls = _wfopen((base + L".calls.txt").c_str(), L"a, ccs=UTF-8"))
  {
    std::fwprintf(calls, L"args=%ls|cwd=%ls\n", Arguments().c_str(), folder);
    std::fclose(calls);
  }
  if (GetFileAttributesW((base + L".kill").c_str()) != INVALID_FILE_ATTRIBUTES)
    if (FILE *calls = _wfopen((base + L".calls.txt").c_str(), L"a, ccs=UTF-8"))
    {
      std::fwprintf(calls, L"killed parent|%ls\n", EndParent() ? L"yes" : L"no");
      std::fclose(calls);
    }
  int sleep = ReadNumber(base + L".sleep", 0);
  if (sleep > 0)
  {
    Sleep(static_cast<DWORD>(sleep));
    // Whether the folder it ran in outlived it: nothing may be undone under a running program.
    if (FILE *calls = _wfopen((base + L".calls.txt").c_str(), L"a, ccs=UTF-8"))
    {
      std::fwprintf(calls, L"ended|cwd %ls\n", GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES ? L"gone" : L"there");
      std::fclose(calls);
    }
  }
  return ReadNumber(base + L".exit", 0);
}
