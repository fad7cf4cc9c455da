// The removal actions on files, folders and Game Explorer entries.
#include "Setup/Common/removalActions.hpp"

#include <chrono>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "Es/Strings/pathSeparator.hpp"
#include "Setup/Common/fileCompanions.hpp"

namespace
{
/// Most chars of a G line's GUID text that are read.
constexpr size_t MaxGuidText = 255;

/// `folder` and `name` joined with one "\".
std::wstring JoinPath(const wchar_t *folder, const std::wstring &name)
{
  std::wstring path = folder;
  if (!path.empty() && !IsPathSeparator(path.back())) path += L'\\';
  return path + name;
}

void DeleteOneFile(IRemovalPlatform &platform, const wchar_t *path)
{
  if (!platform.PathExists(path) || platform.RemoveFile(path)) return;
  // The player may have made an installed file read-only; removing the game removes it all
  // the same. A link is deleted as it is: its target's attributes are none of ours.
  if (!platform.IsLink(path) && platform.MakeWritable(path)) platform.RemoveFile(path);
}
} // namespace

void DeleteFileIfExists(IRemovalPlatform &platform, const wchar_t *path)
{
  if (!path || !*path) return;
  DeleteOneFile(platform, path);
  // What a copy killed before its end left beside the file goes with it.
  for (const std::wstring &companion : CompanionPaths(path)) DeleteOneFile(platform, companion.c_str());
}

bool IsDirectoryEmpty(IRemovalPlatform &platform, const wchar_t *path)
{
  if (!path || !*path) return true;
  std::vector<RemovalFolderEntry> entries;
  // A folder that is there but cannot be listed (access denied) may hold anything.
  if (!platform.ListFolder(path, entries)) return !platform.PathExists(path);
  return entries.empty();
}

void RemoveEmptyDirectory(IRemovalPlatform &platform, const wchar_t *path)
{
  if (!path || !*path) return;
  // A link (junction, symbolic link) was put there by someone else: it stays, and so does
  // what it leads to.
  if (platform.IsLink(path)) return;
  platform.LeaveFolder(path);
  if (IsDirectoryEmpty(platform, path)) platform.RemoveFolder(path);
}

void DeleteDirectoryTree(IRemovalPlatform &platform, const wchar_t *path, bool removeSelf)
{
  if (!path || !*path) return;
  if (platform.IsLink(path))
  {
    // Listing a link would list its target, which lies outside the tree.
    if (removeSelf && !platform.RemoveLink(path, true)) platform.RemoveLink(path, false);
    return;
  }
  std::vector<RemovalFolderEntry> entries;
  platform.ListFolder(path, entries);
  for (const RemovalFolderEntry &entry : entries)
  {
    std::wstring child = JoinPath(path, entry.name);
    if (entry.isLink)
      platform.RemoveLink(child.c_str(), entry.isFolder);
    else if (entry.isFolder)
      DeleteDirectoryTree(platform, child.c_str(), true);
    else
    {
      platform.MakeWritable(child.c_str());
      platform.RemoveFile(child.c_str());
    }
  }
  if (!removeSelf) return;
  platform.LeaveFolder(path);
  platform.MakeWritable(path);
  platform.RemoveFolder(path);
}

bool ParseGameExplorerGuid(const wchar_t *text, RemovalGuid &guid)
{
  unsigned int d1 = 0, d2 = 0, d3 = 0, d4[8] = {};
  int fields = swscanf(text, L"{%8X-%4X-%4X-%2X%2X-%2X%2X%2X%2X%2X%2X}", &d1, &d2, &d3, &d4[0], &d4[1], &d4[2],
    &d4[3], &d4[4], &d4[5], &d4[6], &d4[7]);
  if (fields != 11) return false;
  guid.data1 = d1;
  guid.data2 = static_cast<uint16_t>(d2);
  guid.data3 = static_cast<uint16_t>(d3);
  for (int i = 0; i < 8; ++i) guid.data4[i] = static_cast<uint8_t>(d4[i]);
  return true;
}

bool RemoveGameExplorerEntry(IRemovalPlatform &platform, const wchar_t *payload)
{
  const wchar_t *colon = payload ? wcschr(payload, L':') : nullptr;
  if (!colon) return true;
  size_t length = static_cast<size_t>(colon - payload);
  std::wstring guidText(payload, length < MaxGuidText ? length : MaxGuidText);
  RemovalGuid guid;
  bool parsed = ParseGameExplorerGuid(guidText.c_str(), guid);
  return platform.CallGameExplorerRemoval(colon + 1, parsed ? &guid : nullptr);
}

bool DeleteFileWithRetries(IRemovalPlatform &platform, const wchar_t *path, int tries, int pauseMs)
{
  for (int attempt = 0; attempt < tries; ++attempt)
  {
    if (platform.RemoveFile(path)) return true;
    if (attempt + 1 < tries) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
  return false;
}
