// The Windows bodies of the shared operating-system services.
#include "Setup/WinApp/osServices.hpp"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
/// The longest path the wide calls take.
constexpr DWORD LongPathChars = 32768;
/// A first buffer that holds most module paths.
constexpr DWORD ShortPathChars = MAX_PATH;

// Empty text becomes null, so CreateProcessW takes the program from the command line when no
// application is given and starts it in the caller's current folder when no folder is given.
const wchar_t *OrNull(const CStringW &text) { return text.IsEmpty() ? nullptr : text.GetString(); }
} // namespace

// Sizes asked for, in order: 260, 520, 1040, 2080, 4160, 8320, 16640, then 32768, since 33280 is
// clamped. Empty is returned when the call fails or when even the longest buffer comes back full.
CStringW Win32ModuleFileName()
{
  // A path that fills the buffer was cut (XP does not even end it): grow and ask again, the
  // last time with room for the longest path there is.
  for (DWORD size = ShortPathChars;; size = std::min(size * 2, LongPathChars))
  {
    std::vector<wchar_t> path(size);
    DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0) return CStringW();
    // A length below the buffer size means the whole path fit with room for its terminator.
    if (length < size) return CStringW(path.data(), static_cast<int>(length));
    if (size == LongPathChars) return CStringW();
  }
}

CStringWArray Win32ProgramArguments()
{
  CStringWArray args;
  int count = 0;
  // argv[0] is the program's own name, so the copy starts at index 1. When the split fails, the
  // result is an empty array.
  LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return args;
  for (int i = 1; i < count; ++i) args.push_back(CStringW(argv[i]));
  // CommandLineToArgvW allocates the array and its strings in one block, which LocalFree releases.
  LocalFree(argv);
  return args;
}

CStringW Win32TempFolder()
{
  // Asked with no buffer, the call answers the size needed, terminator included; 0 means failure.
  DWORD size = GetTempPathW(0, nullptr);
  if (size == 0) return CStringW();
  std::vector<wchar_t> path(size + 1);
  DWORD length = GetTempPathW(static_cast<DWORD>(path.size()), path.data());
  // On success the call answers the length without the terminator. A length that no longer fits
  // means the path changed between the two calls, and empty is returned.
  return length > 0 && length < path.size() ? CStringW(path.data(), static_cast<int>(length)) : CStringW();
}

// Reads in 64 KiB blocks. `bytes` is replaced only on success, so a failed read leaves the
// caller's text as it was; an empty file gives empty text and true.
bool Win32ReadWholeFile(const wchar_t *path, std::string &bytes)
{
  FILE *file = _wfopen(path, L"rb");
  if (!file) return false;
  std::string read;
  char block[65536];
  size_t n;
  while ((n = fread(block, 1, sizeof(block), file)) > 0) read.append(block, n);
  bool ok = !ferror(file);
  fclose(file);
  if (ok) bytes.swap(read);
  return ok;
}

// On success the caller owns both handles in `started` and must close them. `error` is written
// only on failure.
bool Win32StartProcess(const Win32ProcessStart &start, Win32Process &started, unsigned long &error)
{
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  std::wstring line = start.commandLine.Str(); // CreateProcessW may write into its command line
  if (!CreateProcessW(OrNull(start.application), line.empty() ? nullptr : &line[0], nullptr, nullptr,
        start.inheritHandles ? TRUE : FALSE, start.flags, nullptr, OrNull(start.folder), &startup, &info))
  {
    error = GetLastError();
    return false;
  }
  started.process = info.hProcess;
  started.thread = info.hThread;
  started.processId = info.dwProcessId;
  started.threadId = info.dwThreadId;
  return true;
}

Win32RunOutcome Win32RunProcess(const Win32ProcessStart &start)
{
  Win32RunOutcome outcome;
  Win32Process started;
  // When the start fails, `started` stays false and `error` holds the system's code.
  if (!Win32StartProcess(start, started, outcome.error)) return outcome;
  outcome.started = true;
  DWORD code = 0;
  // Blocks until the child ends. If the wait or the exit-code query fails, `ended` stays false and
  // `error` holds the reason.
  if (WaitForSingleObject(started.process, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(started.process, &code))
    outcome.error = GetLastError();
  else
  {
    outcome.ended = true;
    outcome.exitCode = code;
  }
  // Both handles are closed on every path once the process has started.
  CloseHandle(started.thread);
  CloseHandle(started.process);
  return outcome;
}

bool Win32StartDetached(const Win32ProcessStart &start, unsigned long &error)
{
  Win32Process started;
  if (!Win32StartProcess(start, started, error)) return false;
  // Closing the handles does not stop the child; it only drops this process's references to it.
  CloseHandle(started.thread);
  CloseHandle(started.process);
  return true;
}
