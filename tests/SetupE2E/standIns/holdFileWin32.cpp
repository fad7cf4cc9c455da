// A stand-in for another program that keeps an installed file open (the game still running, a
// scanner): "holdfile FILE" opens FILE for reading, sharing reads but not its deletion, creates
// FILE.held once it holds it, and keeps it open until FILE.release exists (at most a minute).
#include <windows.h>

#include <string>

namespace
{
/// Longest hold, and the pause between two looks for the release file.
constexpr int MaxHoldMs = 60000;
constexpr int PollMs = 50;

bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
} // namespace

int wmain(int argc, wchar_t **argv)
{
  if (argc != 2) return 2;
  std::wstring file = argv[1];
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  HANDLE marker = CreateFileW((file + L".held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
  for (int waited = 0; waited < MaxHoldMs && !Exists(file + L".release"); waited += PollMs) Sleep(PollMs);
  CloseHandle(held);
  return 0;
}
