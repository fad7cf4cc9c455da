// The native body of the removal actions: files of this machine, a registry in memory.
#include "Setup/Common/removalPlatform.hpp"

#include <iconv.h>

#include <filesystem>
#include <system_error>

#include "Es/Strings/codePage.hpp"
#include "Es/Strings/rString.hpp"
#include "Setup/Common/heldOpenPosix.hpp"
#include "Setup/Common/memoryRegistry.hpp"

namespace
{
namespace fs = std::filesystem;

/// A wide path as a path of this machine: UTF-8 (whatever the locale), "\" read as "/".
fs::path LocalPath(const wchar_t *path)
{
  std::string local = RString(path ? path : L"", CodePageUtf8).Data();
  for (char &c : local)
    if (c == '\\') c = '/';
  return fs::path(local);
}

/// A UTF-8 name of this machine as a wide text; undecodable bytes end it.
std::wstring WideName(const std::string &name)
{
  iconv_t cd = iconv_open("WCHAR_T", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::wstring();
  std::wstring wide(name.size(), L'\0');
  char *in = const_cast<char *>(name.data());
  size_t inLeft = name.size(), outLeft = wide.size() * sizeof(wchar_t);
  char *out = reinterpret_cast<char *>(&wide[0]);
  iconv(cd, &in, &inLeft, &out, &outLeft);
  iconv_close(cd);
  wide.resize(wide.size() - outLeft / sizeof(wchar_t));
  return wide;
}

/// The kind of what lies at `path` itself, links not followed.
fs::file_type KindOf(const wchar_t *path)
{
  std::error_code error;
  return fs::symlink_status(LocalPath(path), error).type();
}

/// Files through the standard library (a current folder can be removed here, so LeaveFolder
/// has nothing to do); the registry in memory; no Game Explorer libraries.
class PosixRemovalPlatform : public MemoryRegistry
{
public:
  bool PathExists(const wchar_t *path) override
  {
    fs::file_type kind = KindOf(path);
    return kind != fs::file_type::not_found && kind != fs::file_type::none;
  }
  bool IsLink(const wchar_t *path) override { return KindOf(path) == fs::file_type::symlink; }
  bool RemoveFile(const wchar_t *path) override
  {
    fs::file_type kind = KindOf(path);
    // As on Windows, a folder is no file, and neither a read-only file nor one this process
    // holds open is deleted.
    if (kind == fs::file_type::directory || kind == fs::file_type::not_found) return false;
    std::error_code error;
    if (kind != fs::file_type::symlink && (fs::status(LocalPath(path), error).permissions() & fs::perms::owner_write) == fs::perms::none)
      return false;
    if (kind != fs::file_type::symlink && HeldOpenHere(LocalPath(path).c_str())) return false;
    return fs::remove(LocalPath(path), error);
  }
  bool MakeWritable(const wchar_t *path) override
  {
    if (KindOf(path) == fs::file_type::symlink) return false;
    std::error_code error;
    fs::permissions(LocalPath(path), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    return !error;
  }
  bool RemoveFolder(const wchar_t *path) override
  {
    if (KindOf(path) != fs::file_type::directory) return false;
    std::error_code error;
    return fs::remove(LocalPath(path), error);
  }
  bool RemoveLink(const wchar_t *path, bool) override
  {
    if (KindOf(path) != fs::file_type::symlink) return false;
    std::error_code error;
    return fs::remove(LocalPath(path), error);
  }
  bool ListFolder(const wchar_t *folder, std::vector<RemovalFolderEntry> &entries) override
  {
    entries.clear();
    std::error_code error;
    fs::directory_iterator it(LocalPath(folder), error);
    if (error) return false;
    for (; it != fs::directory_iterator(); it.increment(error))
    {
      bool isLink = it->is_symlink(error);
      bool isFolder = it->is_directory(error);
      entries.push_back(RemovalFolderEntry{WideName(it->path().filename().native()), isFolder, isLink});
    }
    return true;
  }
  void LeaveFolder(const wchar_t *) override {}

  /// No Game Explorer here: nothing is registered, so nothing stays.
  bool CallGameExplorerRemoval(const wchar_t *, const RemovalGuid *) override { return true; }
};

} // namespace

IRemovalPlatform &DefaultRemovalPlatform()
{
  static PosixRemovalPlatform platform;
  return platform;
}
