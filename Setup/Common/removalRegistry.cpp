// The removal actions on the registry: key trees and file-type registrations.
#include "Setup/Common/removalActions.hpp"

#include "Setup/Common/fileTypeKeys.hpp"

#include <cwchar>
#include <cwctype>
#include <string>

namespace
{
/// Sub-keys of this name (any case) never keep a key alive.
const wchar_t ExpansionsKey[] = L"expansions";
/// Most bytes read of a file type's texts (program identifier, program path, icon).
constexpr uint32_t MaxTypeTextBytes = 2048;

bool EqualsNoCase(const std::wstring &a, const wchar_t *b)
{
  size_t n = wcslen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (towlower(a[i]) != towlower(b[i])) return false;
  return true;
}

/// The AppsTable entry that should be current: the highest "fileVersion" (signed), and of
/// equal versions the one written last (or at the same time).
struct BestEntry
{
  bool found = false;
  int32_t version = -1;
  uint64_t time = 0;
  std::wstring name;
};

BestEntry FindBestAppsTableEntry(IRemovalPlatform &platform, const std::wstring &appsTable)
{
  BestEntry best;
  if (platform.OpenKey(HkeyClassesRoot, appsTable.c_str(), RemovalKeyRead) != RemovalOk) return best;
  std::wstring name;
  uint64_t time = 0;
  for (uint32_t index = 0; platform.EnumSubKey(HkeyClassesRoot, appsTable.c_str(), index, name, time) == RemovalOk;
       ++index)
  {
    uint32_t number = 0;
    std::wstring entry = appsTable + L"\\" + name;
    if (platform.ReadNumber(HkeyClassesRoot, entry.c_str(), FileVersionValue, number) != RemovalOk) continue;
    int32_t version = static_cast<int32_t>(number);
    if (version > best.version || (version == best.version && time >= best.time))
    {
      best.found = true;
      best.version = version;
      best.time = time;
      best.name = name;
    }
  }
  return best;
}
} // namespace

long DeleteRegistryTree(IRemovalPlatform &platform, RegistryRoot root, const wchar_t *key, bool all)
{
  if (!key || !*key) return RemovalBadKey;
  long result = platform.OpenKey(root, key, RemovalKeyDeleteEnumerate);
  if (result != RemovalOk) return result;
  for (;;)
  {
    std::wstring name;
    uint64_t time = 0;
    result = platform.EnumSubKey(root, key, 0, name, time);
    if (result == RemovalNoMoreItems)
    {
      result = platform.DeleteKey(root, key);
      break;
    }
    if (result != RemovalOk) break;
    if (!all && !EqualsNoCase(name, ExpansionsKey))
    {
      result = RemovalDirNotEmpty;
      break;
    }
    result = DeleteRegistryTree(platform, root, (std::wstring(key) + L"\\" + name).c_str(), true);
    // A sub-key that stays would be found at index 0 again, for ever.
    if (result != RemovalOk) break;
  }
  return result;
}

bool RemoveFileAssociation(IRemovalPlatform &platform, const wchar_t *payload)
{
  const wchar_t *colon = payload ? wcschr(payload, L':') : nullptr;
  if (!colon || colon == payload || colon[1] == 0) return true;
  const RegistryRoot root = HkeyClassesRoot;
  std::wstring extension(payload, colon);
  std::wstring appsTable = extension + AppsTableKey;
  long entryDeleted = platform.DeleteKey(root, (appsTable + L"\\" + (colon + 1)).c_str());
  // What follows makes the extension's other entries current again; this one is gone or not.
  bool gone = entryDeleted == RemovalOk || entryDeleted == RemovalNotFound;

  if (platform.OpenKey(root, extension.c_str(), RemovalKeyRead) != RemovalOk) return gone;
  std::wstring programId;
  if (platform.ReadText(root, extension.c_str(), L"", MaxTypeTextBytes, programId) != RemovalOk)
  {
    platform.DeleteKey(root, extension.c_str());
    return gone;
  }

  BestEntry best = FindBestAppsTableEntry(platform, appsTable);
  if (best.found)
  {
    std::wstring entry = appsTable + L"\\" + best.name;
    std::wstring program, icon;
    if (platform.OpenKey(root, entry.c_str(), RemovalKeyRead) != RemovalOk) return gone;
    if (platform.ReadText(root, entry.c_str(), L"", MaxTypeTextBytes, program) != RemovalOk) return gone;
    if (platform.ReadText(root, entry.c_str(), DefaultIconValue, MaxTypeTextBytes, icon) != RemovalOk) return gone;
    platform.WriteNumber(root, extension.c_str(), FileVersionValue, static_cast<uint32_t>(best.version));
    if (programId.empty()) return gone;
    std::wstring command = L"\"" + program + L"\" \"%1\"";
    platform.WriteText(root, (programId + ShellOpenCommandKey).c_str(), L"", command.c_str());
    platform.WriteText(root, (programId + DefaultIconKey).c_str(), L"", icon.c_str());
    return gone;
  }

  platform.DeleteKey(root, appsTable.c_str());
  platform.DeleteKey(root, extension.c_str());
  // An empty identifier would name keys at the top of HKEY_CLASSES_ROOT.
  if (programId.empty()) return gone;
  for (const wchar_t *below : {ShellOpenCommandKey, ShellOpenKey, ShellKey, DefaultIconKey, L""})
    platform.DeleteKey(root, (programId + below).c_str());
  return gone;
}
