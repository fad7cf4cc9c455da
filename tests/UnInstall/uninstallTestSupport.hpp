// Logs, registry keys and values for the uninstall program's tests.
#pragma once

#include <string>
#include <vector>

#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "tests/UnInstall/fakeUninstallPlatform.hpp"

namespace uninstalltest
{
/// Writes a log as the setup program does: the name, then each entry, in UTF-8 with CR LF,
/// then (unless `finished` is false: an interrupted installation's) the closing record.
inline void WriteLog(const std::wstring &path, const wchar_t *appName, const std::vector<std::wstring> &entries,
  bool finished = true)
{
  std::string bytes;
  AppendUtf8Line(bytes, appName);
  for (const std::wstring &entry : entries) AppendUtf8Line(bytes, entry.c_str());
  if (finished) AppendClosingRecord(bytes);
  WriteFile(path, bytes);
}

/// The build's registry (the system's under Windows).
inline IRemovalPlatform &Registry() { return DefaultRemovalPlatform(); }

inline void SetText(RegistryRoot root, const wchar_t *key, const wchar_t *value, const wchar_t *text)
{
  Registry().WriteText(root, key, value, text);
}

inline bool HasValue(RegistryRoot root, const wchar_t *key, const wchar_t *value)
{
  std::wstring text;
  return Registry().ReadText(root, key, value, 2048, text) == RemovalOk;
}

/// Removes the keys when the holder goes (and before, so that a failed run leaves nothing),
/// with the levels above them that were not there before: the registry under Wine is the
/// prefix that the end-to-end cases compare with their snapshots.
class ScratchKeys
{
public:
  ScratchKeys(std::vector<std::pair<RegistryRoot, std::wstring>> keys) : _keys(std::move(keys))
  {
    Remove();
    for (auto &key : _keys) key.second = FirstMissingLevel(key.first, key.second);
  }
  ~ScratchKeys() { Remove(); }
  ScratchKeys(const ScratchKeys &) = delete;
  ScratchKeys &operator=(const ScratchKeys &) = delete;

private:
  void Remove()
  {
    for (const auto &key : _keys) DeleteRegistryTree(Registry(), key.first, key.second.c_str(), true);
  }
  /// The shortest of `key` and the keys above it that does not exist.
  static std::wstring FirstMissingLevel(RegistryRoot root, const std::wstring &key)
  {
    for (std::wstring::size_type end = key.find(L'\\'); end != std::wstring::npos; end = key.find(L'\\', end + 1))
    {
      std::wstring level = key.substr(0, end);
      if (Registry().OpenKey(root, level.c_str(), RemovalKeyRead) != RemovalOk) return level;
    }
    return key;
  }
  std::vector<std::pair<RegistryRoot, std::wstring>> _keys; ///< after construction: the topmost levels made
};
} // namespace uninstalltest
