// setupres: writes RCDATA resources into a Windows program, through the system's own resource
// update (BeginUpdateResourceW, UpdateResourceW, EndUpdateResourceW), which rewrites the
// program's resource section and headers as Windows itself reads them.
//
//   setupres PROGRAM (NAME FILE)...
//
// Each FILE becomes the language-neutral RCDATA resource NAME of PROGRAM, its name upper-cased
// (the setup program looks its resources up upper-cased); a resource of that name is replaced.
// The program's other resources stay. Bytes appended after the program's image (bank volumes)
// are not kept: resources go in first, the volumes after. Exit status 0 when done; 1, with a
// message on standard error, when a file cannot be read or the program cannot be updated (it is
// then unchanged); 2 for a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

namespace
{
int Usage()
{
  std::fputs("usage: setupres PROGRAM (NAME FILE)...\n", stderr);
  return 2;
}

/// The system's text of `error`, on one line.
std::wstring SystemText(DWORD error)
{
  wchar_t *text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
    nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
  std::wstring result = n ? std::wstring(text, n) : L"error " + std::to_wstring(error);
  LocalFree(text);
  while (!result.empty() && std::iswspace(result.back())) result.pop_back();
  return result;
}

int Fail(const std::wstring &what, DWORD error)
{
  std::fwprintf(stderr, L"setupres: %ls: %ls\n", what.c_str(), SystemText(error).c_str());
  return 1;
}

bool ReadWholeFile(const wchar_t *path, std::vector<char> &bytes)
{
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  DWORD read = 0;
  // A resource's size is a 32-bit number.
  bool done = GetFileSizeEx(file, &size) && size.QuadPart < 0x7FFFFFFF;
  if (done)
  {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    done = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
      read == bytes.size());
  }
  DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return done;
}
} // namespace

int wmain(int argc, wchar_t **argv)
{
  if (argc < 4 || (argc - 2) % 2 != 0) return Usage();
  // Every file is read before the program is touched: a missing one leaves it as it was.
  std::vector<std::vector<char>> contents(static_cast<size_t>((argc - 2) / 2));
  for (int i = 2; i < argc; i += 2)
    if (!ReadWholeFile(argv[i + 1], contents[static_cast<size_t>((i - 2) / 2)]))
      return Fail(std::wstring(L"cannot read ") + argv[i + 1], GetLastError());
  HANDLE update = BeginUpdateResourceW(argv[1], FALSE);
  if (!update) return Fail(std::wstring(L"cannot update the resources of ") + argv[1], GetLastError());
  for (int i = 2; i < argc; i += 2)
  {
    std::wstring name = argv[i];
    for (wchar_t &c : name) c = static_cast<wchar_t>(std::towupper(c));
    std::vector<char> &bytes = contents[static_cast<size_t>((i - 2) / 2)];
    if (!UpdateResourceW(update, MAKEINTRESOURCEW(10), name.c_str(), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
          bytes.data(), static_cast<DWORD>(bytes.size()))) // RT_RCDATA
    {
      DWORD error = GetLastError();
      EndUpdateResourceW(update, TRUE);
      return Fail(L"cannot add the resource " + name, error);
    }
  }
  if (!EndUpdateResourceW(update, FALSE)) return Fail(std::wstring(L"cannot write ") + argv[1], GetLastError());
  return 0;
}
