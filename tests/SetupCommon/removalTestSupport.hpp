// Scratch folders, files, links and a recording platform for the removal-action tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Es/Strings/codePage.hpp"
#include "Es/Strings/rString.hpp"
#include "Setup/Common/removalPlatform.hpp"

namespace removaltest
{
namespace fs = std::filesystem;

/// A wide path of the removal actions ("\"-separated) as a path of this machine.
inline fs::path Local(const std::wstring &path)
{
#ifdef _WIN32
  return fs::path(path);
#else
  // UTF-8 whatever the locale: the standard library would convert through it.
  std::string local = RString(path.c_str(), CodePageUtf8).Data();
  for (char &c : local)
    if (c == '\\') c = '/';
  return fs::path(local);
#endif
}

/// `folder` and `name` joined with "\".
inline std::wstring Join(const std::wstring &folder, const std::wstring &name) { return folder + L"\\" + name; }

/// Writes `text` into the file (its folder must exist).
inline void WriteFile(const std::wstring &path, const std::string &text = "data")
{
  std::ofstream out(Local(path), std::ios::binary);
  out << text;
}

inline bool Exists(const std::wstring &path)
{
  std::error_code error;
  return fs::exists(fs::symlink_status(Local(path), error));
}

inline void MakeFolder(const std::wstring &path) { fs::create_directories(Local(path)); }

/// A fresh, empty folder below the test's working folder, named `name`, with a full wide path
/// ("\"-separated). Removed again with everything in it when the holder goes.
class ScratchFolder
{
public:
  explicit ScratchFolder(const std::wstring &name)
  {
    std::wstring base = fs::current_path().wstring();
    for (wchar_t &c : base)
      if (c == L'/') c = L'\\';
    _path = Join(base, name);
    std::error_code error;
    fs::remove_all(Local(_path), error);
    MakeFolder(_path);
  }
  ~ScratchFolder()
  {
    std::error_code error;
    fs::permissions(Local(_path), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(Local(_path), error);
  }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  const std::wstring &Path() const { return _path; }
  /// The path of `name` inside the folder.
  std::wstring operator/(const std::wstring &name) const { return Join(_path, name); }

private:
  std::wstring _path;
};

/// What MakeFolderLink made.
enum class FolderLink
{
  None,     ///< this system makes no folder links
  System,   ///< a link of the system: removing it is up to the removal actions
  HostLink, ///< under Wine, a link of the host system: Wine shows it as a link but cannot remove it
};

/// Makes `link` a link to the folder `target`: a symbolic link, or on Windows a junction where
/// the system has no symbolic links, or under Wine a link of the host system.
FolderLink MakeFolderLink(const std::wstring &link, const std::wstring &target);

/// Removes a link that MakeFolderLink made, when it is still there (before the scratch folder
/// goes: the standard library's removal would follow it).
void RemoveFolderLink(const std::wstring &link);

/// A GUID call that reached the platform.
struct GameExplorerCall
{
  std::wstring library;
  bool hasGuid;
  RemovalGuid guid;
};

/// The build's platform with a few calls watched or refused: Game Explorer calls are recorded
/// (never made; they fail with `refusedGameExplorer`), keys in `refusedKeys` cannot be deleted,
/// the values of keys in `refusedValueKeys` cannot be deleted, keys in `refusedCreates` cannot be
/// created or written, files in `refusedFiles` and folders in `refusedFolders` cannot be
/// removed, folders in `unlistableFolders` cannot be listed (as when access is denied), and the
/// first `failingRemoves` file deletions fail.
class RecordingRemovalPlatform : public IRemovalPlatform
{
public:
  std::vector<GameExplorerCall> gameExplorerCalls;
  std::set<std::wstring> refusedKeys;
  std::set<std::wstring> refusedCreates;
  std::set<std::wstring> refusedValueKeys;
  std::set<std::wstring> refusedFolders;
  std::set<std::wstring> refusedFiles;
  std::set<std::wstring> unlistableFolders;
  int failingRemoves = 0;
  bool refusedGameExplorer = false; ///< the library's removal call fails
  int removeCalls = 0;
  int enumCalls = 0;

  bool PathExists(const wchar_t *path) override { return _base.PathExists(path); }
  bool IsLink(const wchar_t *path) override { return _base.IsLink(path); }
  bool RemoveFile(const wchar_t *path) override
  {
    ++removeCalls;
    if (refusedFiles.count(path)) return false;
    if (failingRemoves > 0)
    {
      --failingRemoves;
      return false;
    }
    return _base.RemoveFile(path);
  }
  bool MakeWritable(const wchar_t *path) override { return _base.MakeWritable(path); }
  bool RemoveFolder(const wchar_t *path) override { return !refusedFolders.count(path) && _base.RemoveFolder(path); }
  bool RemoveLink(const wchar_t *path, bool isFolder) override { return _base.RemoveLink(path, isFolder); }
  bool ListFolder(const wchar_t *folder, std::vector<RemovalFolderEntry> &entries) override
  {
    if (unlistableFolders.count(folder))
    {
      entries.clear();
      return false;
    }
    return _base.ListFolder(folder, entries);
  }
  void LeaveFolder(const wchar_t *folder) override { _base.LeaveFolder(folder); }
  long OpenKey(RegistryRoot root, const wchar_t *key, RemovalKeyAccess access) override
  {
    return _base.OpenKey(root, key, access);
  }
  long EnumSubKey(RegistryRoot root, const wchar_t *key, uint32_t index, std::wstring &name,
    uint64_t &lastWriteTime) override
  {
    ++enumCalls;
    return _base.EnumSubKey(root, key, index, name, lastWriteTime);
  }
  long DeleteKey(RegistryRoot root, const wchar_t *key) override
  {
    if (refusedKeys.count(key)) return RemovalAccessDenied;
    return _base.DeleteKey(root, key);
  }
  long CreateKey(RegistryRoot root, const wchar_t *key) override
  {
    if (refusedCreates.count(key)) return RemovalAccessDenied;
    return _base.CreateKey(root, key);
  }
  long ReadText(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, uint32_t maxBytes,
    std::wstring &out) override
  {
    return _base.ReadText(root, key, valueName, maxBytes, out);
  }
  long ReadNumber(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, uint32_t &out) override
  {
    return _base.ReadNumber(root, key, valueName, out);
  }
  long WriteText(RegistryRoot root, const wchar_t *key, const wchar_t *valueName,
    const wchar_t *text) override
  {
    if (refusedCreates.count(key)) return RemovalAccessDenied;
    return _base.WriteText(root, key, valueName, text);
  }
  long WriteNumber(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, uint32_t value) override
  {
    return _base.WriteNumber(root, key, valueName, value);
  }
  long DeleteValue(RegistryRoot root, const wchar_t *key, const wchar_t *valueName) override
  {
    if (refusedValueKeys.count(key)) return RemovalAccessDenied;
    return _base.DeleteValue(root, key, valueName);
  }
  bool CallGameExplorerRemoval(const wchar_t *libraryPath, const RemovalGuid *guid) override
  {
    gameExplorerCalls.push_back(GameExplorerCall{libraryPath, guid != nullptr, guid ? *guid : RemovalGuid{}});
    return guid && !refusedGameExplorer;
  }

private:
  IRemovalPlatform &_base = DefaultRemovalPlatform();
};

/// True when root\`key` exists.
inline bool KeyExists(RegistryRoot root, const std::wstring &key)
{
  return DefaultRemovalPlatform().OpenKey(root, key.c_str(), RemovalKeyRead) == RemovalOk;
}
} // namespace removaltest
