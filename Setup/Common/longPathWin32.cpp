// The "\\?\" form of a long path, for every wide file call of both programs.
#include "Setup/Common/longPathWin32.hpp"

#include <windows.h>

#include <vector>

namespace
{
/// Paths from this length on get the "\\?\" form: a folder's path must leave room for an 8.3
/// name below it.
constexpr size_t LongPathFrom = MAX_PATH - 12;
/// The most chars of a path in the "\\?\" form.
constexpr DWORD LongestPath = 32768;
} // namespace

std::wstring LongPathForm(const wchar_t *path)
{
  std::wstring text = path;
  if (text.size() < LongPathFrom || text.compare(0, 4, L"\\\\?\\") == 0) return text;
  // Windows takes what follows the prefix as it stands: the ".." and trailing dots that it would
  // have read away must be gone first, or the call names another file.
  std::vector<wchar_t> full(LongestPath);
  DWORD length = GetFullPathNameW(path, LongestPath, full.data(), nullptr);
  if (length == 0 || length >= LongestPath) return text;
  text.assign(full.data(), length);
  if (text.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + text.substr(2);
  return L"\\\\?\\" + text;
}
