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

/// `component` without the trailing chars of `trim`; only the last one of them when `one`.
std::wstring TrimEnd(std::wstring component, const wchar_t *trim, bool one)
{
  size_t end = component.find_last_not_of(trim);
  end = end == std::wstring::npos ? 0 : end + 1;
  if (one && end < component.size()) end = component.size() - 1;
  return component.substr(0, end);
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
  std::vector<std::wstring> components;
  for (size_t begin = root; begin < text.size();)
  {
    size_t end = text.find(Separator, begin);
    bool last = end == std::wstring::npos;
    if (last) end = text.size();
    std::wstring component = text.substr(begin, end - begin);
    begin = end + 1;
    if (component.empty() || component == L".") continue;
    if (component == L"..")
    {
      if (!components.empty() && components.back() != L"..") components.pop_back();
      else if (relative) components.push_back(component);
      continue;
    }
    component = last ? TrimEnd(component, L". ", false) : TrimEnd(component, L".", true);
    if (!component.empty()) components.push_back(component);
  }

  // Only a share's root ends without the separator before the first component ("C:x" is
  // relative to the drive's current folder).
  std::wstring key = text.substr(0, root);
  bool share = text.compare(0, 2, L"\\\\") == 0;
  for (size_t i = 0; i < components.size(); ++i)
  {
    if (i > 0 || share) key += Separator;
    key += components[i];
  }
  if (!components.empty() && text.back() == Separator) key += Separator;
  return FoldPathCase(key);
}

bool SamePath(const CStringW &a, const CStringW &b) { return WindowsPathKey(a.Str()) == WindowsPathKey(b.Str()); }

bool IsPathBelow(const CStringW &path, const CStringW &folder)
{
  if (folder.IsEmpty()) return false;
  std::wstring base = WindowsPathKey(folder.Str()), key = WindowsPathKey(path.Str());
  if (base.back() != Separator) base += Separator;
  return key.size() > base.size() && key.compare(0, base.size(), base) == 0;
}
