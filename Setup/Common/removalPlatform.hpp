// IRemovalPlatform: the file, folder, registry and library calls under the removal actions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Setup/Common/windowsValues.hpp"

/// Windows error codes that the registry calls answer and the removal actions pass on.
enum RemovalError : long
{
  RemovalOk = 0,                 ///< ERROR_SUCCESS
  RemovalNotFound = 2,           ///< ERROR_FILE_NOT_FOUND: no such key or value
  RemovalAccessDenied = 5,       ///< ERROR_ACCESS_DENIED (also: a key with sub-keys cannot be deleted)
  RemovalDirNotEmpty = 145,      ///< ERROR_DIR_NOT_EMPTY
  RemovalMoreData = 234,         ///< ERROR_MORE_DATA: the value does not fit
  RemovalNoMoreItems = 259,      ///< ERROR_NO_MORE_ITEMS: the enumeration has ended
  RemovalBadKey = 1010,          ///< ERROR_BADKEY
};

/// Access asked of an opened key (the Windows access masks).
enum RemovalKeyAccess : uint32_t
{
  RemovalKeyRead = 0x20019,            ///< KEY_READ
  RemovalKeyDeleteEnumerate = 0x10008, ///< DELETE | KEY_ENUMERATE_SUB_KEYS
};

/// One entry of a folder listing ("." and ".." are never listed).
struct RemovalFolderEntry
{
  std::wstring name; ///< file or folder name, without a path
  bool isFolder;     ///< a folder, or a link to one
  bool isLink;       ///< a symbolic link or junction: removing it removes the link, never its target
};

/// A GUID as Windows lays it out.
struct RemovalGuid
{
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};

/// What the removal actions ask of the operating system. Paths are wide and full; "\" and "/"
/// both separate. The Windows body uses the wide Windows calls, so paths outside the ANSI code
/// page and long paths work; the native body serves files from this machine (UTF-8 paths, "\"
/// read as "/") and keeps a registry in memory. Every call answers failure instead of
/// reporting: the removal actions leave what they cannot remove.
class IRemovalPlatform
{
public:
  virtual ~IRemovalPlatform() = default;

  /// @name Files and folders
  /// @{
  /// True when something (file, folder, link) exists at `path` (the access test).
  virtual bool PathExists(const wchar_t *path) = 0;
  /// True when `path` is itself a symbolic link or junction (not followed).
  virtual bool IsLink(const wchar_t *path) = 0;
  /// Deletes the file; false when it stays. A read-only file stays, as Windows keeps it (the
  /// native body does the same with a file without the owner's write permission).
  virtual bool RemoveFile(const wchar_t *path) = 0;
  /// Gives the file or folder read and write permission (clears read-only); false on failure.
  virtual bool MakeWritable(const wchar_t *path) = 0;
  /// Removes the empty folder; false when it stays.
  virtual bool RemoveFolder(const wchar_t *path) = 0;
  /// Removes the link at `path` itself (a link to a folder when `isFolder`); its target stays.
  virtual bool RemoveLink(const wchar_t *path, bool isFolder) = 0;
  /// Lists the folder into `entries` (cleared first), in the system's order; false when the
  /// folder cannot be searched (it does not exist, it is a file, access is denied).
  virtual bool ListFolder(const wchar_t *folder, std::vector<RemovalFolderEntry> &entries) = 0;
  /// Moves the process's current folder off `folder` when it is that folder or lies inside it
  /// (Windows cannot remove a folder that is current); other current folders stay.
  virtual void LeaveFolder(const wchar_t *folder) = 0;
  /// @}

  /// @name Registry (each call opens and closes its key; results are Windows error codes)
  /// @{
  /// Opens root\`key` with `access` and closes it again: RemovalOk when that is possible.
  virtual long OpenKey(RegistryRoot root, const wchar_t *key, RemovalKeyAccess access) = 0;
  /// The name of sub-key `index` of root\`key` (at most 1023 chars) and its last-write time
  /// (a FILETIME; later writes give larger numbers). RemovalNoMoreItems past the last one.
  virtual long EnumSubKey(RegistryRoot root, const wchar_t *key, uint32_t index, std::wstring &name,
    uint64_t &lastWriteTime) = 0;
  /// Deletes the single key root\`key`; fails (RemovalAccessDenied) while it has sub-keys.
  virtual long DeleteKey(RegistryRoot root, const wchar_t *key) = 0;
  /// Creates root\`key` with its missing parents (an existing key is fine).
  virtual long CreateKey(RegistryRoot root, const wchar_t *key) = 0;
  /// The text value `valueName` ("" for the default value) of root\`key`. RemovalMoreData
  /// when it needs more than `maxBytes` bytes with its terminator; RemovalNotFound when it
  /// is missing or is no text value.
  virtual long ReadText(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, uint32_t maxBytes,
    std::wstring &out) = 0;
  /// The 32-bit number value `valueName` of root\`key`; RemovalNotFound when it is missing or
  /// is no 32-bit number.
  virtual long ReadNumber(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, uint32_t &out) = 0;
  /// Sets the text value (REG_SZ) `valueName` of root\`key`, creating the key when needed.
  virtual long WriteText(RegistryRoot root, const wchar_t *key, const wchar_t *valueName,
    const wchar_t *text) = 0;
  /// Sets the 32-bit number value (REG_DWORD) `valueName` of root\`key`, creating the key.
  virtual long WriteNumber(RegistryRoot root, const wchar_t *key, const wchar_t *valueName,
    uint32_t value) = 0;
  /// Deletes the value `valueName` of root\`key`; the key stays.
  virtual long DeleteValue(RegistryRoot root, const wchar_t *key, const wchar_t *valueName) = 0;
  /// @}

  /// @name Game Explorer
  /// @{
  /// Loads the Game Explorer installation library at `libraryPath`; when it loads and `guid` is
  /// set, calls its exports "RemoveFromGameExplorer" and then "RemoveTasks" (each when present,
  /// standard calling convention, a pointer to the GUID as the one argument); then unloads it.
  /// True when "RemoveFromGameExplorer" was called and succeeded (RemoveTasks' result is not
  /// counted: a game without tasks has none to remove); false when the library does not load,
  /// lacks it, `guid` is null, or the call fails.
  virtual bool CallGameExplorerRemoval(const wchar_t *libraryPath, const RemovalGuid *guid) = 0;
  /// @}
};

/// The body of this build: the Windows calls on Windows, the native stand-in elsewhere. One
/// object for the whole process.
IRemovalPlatform &DefaultRemovalPlatform();
