// WindowsPathKey: the textual part of Windows' full-path resolution; the comparisons made of it.
#include "Setup/Common/pathIdentity.hpp"

#include <vector>

namespace
{
constexpr wchar_t Separator = L'\\';
/// The prefix of a path that Windows takes verbatim.
const wchar_t VerbatimPrefix[] = L"\\\\?\\";

/// Length of the root of `path` (separators already "\"): "\\server\share", "C:\", "C:", "\",
/// or nothing for a relative path.
size_t RootLength(const std::wstring &path)
{
  if (path.compare(0, 2, L"\\\\") == 0)
  {
    size_t server = path.find(Separator, 2);
    if (server == std::wstring::npos) return path.size();
    size_t share = path.find(Separator, server + 1);
    return share == std::wstring::npos ? path.size() : share;
  }
  if (path.size() >= 2 && path[1] == L':') return path.size() >= 3 && path[2] == Separator ? 3 : 2;
  return !path.empty() && path[0] == Separator ? 1 : 0;
}

/// True when [begin, end) of `text` is `word`.
bool Is(const std::wstring &text, size_t begin, size_t end, const wchar_t *word)
{
  return text.compare(begin, end - begin, word) == 0;
}
} // namespace

std::wstring WindowsPathKey(const std::wstring &path)
{
  std::wstring text = path;
  for (wchar_t &c : text)
    if (c == L'/') c = Separator;
  if (text.compare(0, 4, VerbatimPrefix) == 0) return FoldPathCase(path);

  size_t root = RootLength(text);
  // "C:" alone is the drive's current folder, which a ".." leaves as a relative path's start does.
  bool relative = root == 0 || (root == 2 && text[1] == L':');
  // Only a share's root ends without the separator before the first component ("C:x" is
  // relative to the drive's current folder).
  bool share = text.compare(0, 2, L"\\\\") == 0;
  // Built in place, without a string per component: a log's every line takes a key.
  std::wstring key = text.substr(0, root);
  std::vector<size_t> kept; // for each component in `key`, the key's length before it
  size_t ups = 0;           // leading ".." components of a relative path, which stay
  for (size_t begin = root; begin < text.size();)
  {
    size_t end = text.find(Separator, begin);
    bool last = end == std::wstring::npos;
    if (last) end = text.size();
    size_t from = begin;
    begin = end + 1;
    if (end == from || Is(text, from, end, L".")) continue;
    if (Is(text, from, end, L".."))
    {
      if (kept.size() > ups)
      {
        key.resize(kept.back());
        kept.pop_back();
        continue;
      }
      if (!relative) continue;
      ++ups;
    }
    // The last component loses its trailing dots and blanks, another one trailing dot.
    else if (last)
      while (end > from && (text[end - 1] == L'.' || text[end - 1] == L' ')) --end;
    else if (text[end - 1] == L'.')
      --end;
    if (end == from) continue;
    kept.push_back(key.size());
    if (kept.size() > 1 || share) key += Separator;
    key.append(text, from, end - from);
  }
  if (!kept.empty() && text.back() == Separator) key += Separator;
  return FoldPathCase(key);
}

bool SamePath(const CStringW &a, const CStringW &b) { return WindowsPathKey(a.Str()) == WindowsPathKey(b.Str()); }

std::wstring FolderKeyPrefix(const CStringW &folder)
{
  if (folder.IsEmpty()) return std::wstring();
  // Ends with one separator: "C:\Games" and "C:\Games\" are one folder, and a root ("C:\")
  // has its own.
  std::wstring base = WindowsPathKey(folder.Str());
  if (base.back() != Separator) base += Separator;
  return base;
}

bool IsKeyBelow(const std::wstring &key, const std::wstring &folderPrefix, PathBelow how)
{
  if (folderPrefix.empty()) return false;
  if (key.compare(0, folderPrefix.size(), folderPrefix) == 0)
    return key.size() > folderPrefix.size() || how == PathBelow::OrSame;
  // The folder itself, spelled without its last separator.
  return how == PathBelow::OrSame && key.size() + 1 == folderPrefix.size() &&
         folderPrefix.compare(0, key.size(), key) == 0;
}

bool IsPathBelow(const CStringW &path, const CStringW &folder, PathBelow how)
{
  return IsKeyBelow(WindowsPathKey(path.Str()), FolderKeyPrefix(folder), how);
}
