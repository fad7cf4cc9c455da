// The text of a log's path read once; the walk of its parts that refuses links.
#include "Setup/UnInstall/removalPath.hpp"

#include <algorithm>

#include "Setup/Common/pathIdentity.hpp"

namespace
{
constexpr size_t NoRoot = std::wstring::npos;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

/// The index of the first separator of `path` from `from` on; its length when there is none.
size_t PartEnd(const std::wstring &path, size_t from)
{
  while (from < path.size() && !IsSeparator(path[from])) ++from;
  return from;
}

/// Length of the root of a full path ("X:", "\\server\share", or "" before a leading
/// separator), or NoRoot when `path` is no full path or one that Windows takes as it stands.
size_t RootLength(const std::wstring &path)
{
  wchar_t letter = path.empty() ? 0 : static_cast<wchar_t>(path[0] | 0x20);
  if (path.size() >= 3 && letter >= L'a' && letter <= L'z' && path[1] == L':' && IsSeparator(path[2])) return 2;
  if (path.empty() || !IsSeparator(path[0])) return NoRoot;
  if (path.size() < 2 || !IsSeparator(path[1])) return 0;
  size_t server = PartEnd(path, 2);
  // "\\?\" and "\\.\" reach devices, or names as they are written.
  if (server == 2 || server == path.size() || path.compare(2, server - 2, L"?") == 0 ||
      path.compare(2, server - 2, L".") == 0)
    return NoRoot;
  size_t share = PartEnd(path, server + 1);
  return share == server + 1 ? NoRoot : share;
}

/// True when `name` is a device in every folder: up to its first dot, trailing blanks aside.
bool IsDeviceName(std::wstring name)
{
  name.erase(std::min(name.find(L'.'), name.size()));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  if (name.size() < 3 || name.size() > 7) return false;
  name = FoldPathCase(name);
  for (const wchar_t *device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
    if (name == device) return true;
  if (name.size() != 4 || (name.compare(0, 3, L"COM") != 0 && name.compare(0, 3, L"LPT") != 0)) return false;
  wchar_t number = name[3];
  return (number >= L'0' && number <= L'9') || number == L'\u00B9' || number == L'\u00B2' || number == L'\u00B3';
}

/// True when Windows reads the part [from, end) of `path` otherwise than it is written.
bool ReadOtherwise(const std::wstring &path, size_t from, size_t end)
{
  if (path[end - 1] == L'.' || path[end - 1] == L' ') return true;
  for (size_t i = from; i < end; ++i)
    if (path[i] == L':') return true;
  return IsDeviceName(path.substr(from, end - from));
}
} // namespace

RemovalPath ReadRemovalPath(const std::wstring &path, const std::wstring &folderKey)
{
  size_t root = RootLength(path);
  if (root == NoRoot) return RemovalPath();
  std::wstring folder = folderKey;
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  std::wstring rootKey = path.substr(0, root);
  for (wchar_t &c : rootKey)
    if (c == L'/') c = L'\\';
  rootKey = FoldPathCase(rootKey);
  // How much of the folder's key the parts so far spell; NoRoot once they part from it.
  size_t matched = !folder.empty() && folder.compare(0, rootKey.size(), rootKey) == 0 ? rootKey.size() : NoRoot;
  RemovalPath read;
  read.walkFrom = root;
  bool inside = matched == folder.size();
  for (size_t from = root; from < path.size();)
  {
    if (IsSeparator(path[from]))
    {
      ++from;
      continue;
    }
    size_t end = PartEnd(path, from);
    if (ReadOtherwise(path, from, end)) return RemovalPath();
    if (!inside && matched != NoRoot)
    {
      size_t length = end - from, next = matched + 1 + length;
      bool same = matched < folder.size() && folder[matched] == L'\\' && next <= folder.size() &&
        (next == folder.size() || folder[next] == L'\\') &&
        folder.compare(matched + 1, length, FoldPathCase(path.substr(from, length))) == 0;
      matched = same ? next : NoRoot;
      inside = matched == folder.size();
      if (inside) read.walkFrom = end;
    }
    from = end;
  }
  read.place = inside ? RemovalPath::Inside : RemovalPath::Outside;
  return read;
}

bool ReachedWithoutLinks(IRemovalPlatform &platform, const std::wstring &path, size_t walkFrom)
{
  // Each part is asked about with the path cut after it, in place: no copy per part.
  std::wstring cut = path;
  for (size_t from = walkFrom;;)
  {
    while (from < cut.size() && IsSeparator(cut[from])) ++from;
    size_t end = PartEnd(cut, from), next = end;
    while (next < cut.size() && IsSeparator(cut[next])) ++next;
    // The last part (before trailing separators, if any) is what the line removes.
    if (from >= cut.size() || next >= cut.size()) return true;
    wchar_t separator = cut[end];
    cut[end] = L'\0';
    bool link = platform.IsLink(cut.c_str());
    bool there = link || platform.PathExists(cut.c_str());
    cut[end] = separator;
    if (link) return false;
    if (!there) return true;
    from = next;
  }
}
