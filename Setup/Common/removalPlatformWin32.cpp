// The Windows body of the removal actions: the wide file, registry and library calls.
#include "Setup/Common/removalPlatform.hpp"

#include <windows.h>

#include "Setup/Common/longPathWin32.hpp"
#include "Setup/Common/pathIdentity.hpp"

namespace
{
/// The attributes of what lies at `path` itself; INVALID_FILE_ATTRIBUTES when nothing does.
DWORD AttributesOf(const wchar_t *path) { return GetFileAttributesW(LongPathForm(path).c_str()); }

/// An opened registry key, closed when the holder goes.
class OpenedKey
{
public:
  // Opens the key with only the rights asked. On any failure _key is set back to null, so the
  // destructor closes nothing, and _error keeps the code for callers to return.
  OpenedKey(RegistryRoot root, const wchar_t *key, REGSAM access)
  {
    _error = RegOpenKeyExW(RootKey(root), key, 0, access, &_key);
    if (_error != ERROR_SUCCESS) _key = nullptr;
  }
  ~OpenedKey() { if (_key) RegCloseKey(_key); }
  // Copying is deleted so that only one holder ever closes a handle.
  OpenedKey(const OpenedKey &) = delete;
  OpenedKey &operator=(const OpenedKey &) = delete;

  // Turns a RegistryRoot into a predefined root handle by its number. The cast through LONG
  // sign-extends it to pointer width, as windows.h builds the HKEY_* constants, so each
  // RegistryRoot value must equal the number of its root.
  static HKEY RootKey(RegistryRoot root) { return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root))); }

  HKEY _key = nullptr; ///< the key, null when it did not open
  LONG _error;         ///< the result of the open
};

/// An opened or created key, for writing.
class CreatedKey
{
public:
  CreatedKey(RegistryRoot root, const wchar_t *key)
  {
    // Opens the key, or makes it along with any missing parent keys, asking only KEY_WRITE. A key
    // it makes persists past a restart.
    _error = RegCreateKeyExW(OpenedKey::RootKey(root), key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
      nullptr, &_key, nullptr);
    if (_error != ERROR_SUCCESS) _key = nullptr;
  }
  ~CreatedKey() { if (_key) RegCloseKey(_key); }
  CreatedKey(const CreatedKey &) = delete;
  CreatedKey &operator=(const CreatedKey &) = delete;

  HKEY _key = nullptr; ///< the key, null when it could not be made
  LONG _error;         ///< the result of the create
};

class Win32RemovalPlatform : public IRemovalPlatform
{
public:
  // Any failure to read the attributes counts as nothing there.
  bool PathExists(const wchar_t *path) override { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }
  bool IsLink(const wchar_t *path) override
  {
    DWORD attributes = AttributesOf(path);
    // Any reparse point counts, so a junction is a link here as well as a symbolic link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  }
  bool RemoveFile(const wchar_t *path) override { return DeleteFileW(LongPathForm(path).c_str()) != 0; }
  bool MakeWritable(const wchar_t *path) override
  {
    // Gives true without any call when the read-only bit is already clear, and false only when the
    // attributes cannot be read or the write fails. The other attributes are written back
    // unchanged.
    DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (!(attributes & FILE_ATTRIBUTE_READONLY)) return true;
    return SetFileAttributesW(LongPathForm(path).c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) != 0;
  }
  bool RemoveFolder(const wchar_t *path) override { return RemoveDirectoryW(LongPathForm(path).c_str()) != 0; }
  bool RemoveLink(const wchar_t *path, bool isFolder) override
  {
    // Both calls remove a reparse point itself and leave its target alone.
    std::wstring local = LongPathForm(path);
    // A folder reparse point must go through RemoveDirectoryW and a file one through DeleteFileW,
    // so the caller has to say which it is.
    return (isFolder ? RemoveDirectoryW(local.c_str()) : DeleteFileW(local.c_str())) != 0;
  }
  bool ListFolder(const wchar_t *folder, std::vector<RemovalFolderEntry> &entries) override
  {
    // The list is cleared first, so a folder that cannot be listed leaves no stale entries behind.
    entries.clear();
    std::wstring pattern = LongPathForm(folder);
    // A separator is added before the wildcard only when the path lacks one, so a path ending in
    // "Game" searches "Game\*" and one ending in "Game\" also searches "Game\*".
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L"*";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do
    {
      // The entries for the folder itself and its parent are left out, so a walk over the entries
      // never climbs up or loops.
      if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0) continue;
      // Each entry keeps only the name plus the folder and reparse-point bits. This lets a caller
      // remove a linked folder as a link rather than step into it.
      entries.push_back(RemovalFolderEntry{found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
        (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
  }
  void LeaveFolder(const wchar_t *folder) override
  {
    // Windows will not remove a folder that is this process's current directory, so the process is
    // moved out of it first.
    wchar_t current[MAX_PATH + 1];
    // GetCurrentDirectoryW returns 0 on failure, and when the buffer is too small it returns the
    // size needed, which is greater than MAX_PATH.
    DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, current);
    // A current folder too long for the buffer is moved off as well, to be safe.
    bool inside = length == 0 || length > MAX_PATH || IsPathBelow(current, folder, PathBelow::OrSame);
    if (!inside) return;
    // The root of C: is tried first and then the root of the current drive, and both results are
    // ignored. For example, with a current folder of D:\Game\bin and a folder of D:\Game, the
    // process moves to C:\.
    if (!SetCurrentDirectoryW(L"C:\\")) SetCurrentDirectoryW(L"\\");
  }

  long OpenKey(RegistryRoot root, const wchar_t *key, RemovalKeyAccess access) override
  {
    // Opens the key and closes it at once, reporting only the result. It tells whether the key
    // exists and grants the rights asked.
    return OpenedKey(root, key, access)._error;
  }
  long EnumSubKey(RegistryRoot root, const wchar_t *key, uint32_t index, std::wstring &name,
    uint64_t &lastWriteTime) override
  {
    // Each call reopens the key and reads one sub-key by index, so a caller removing sub-keys can
    // keep asking for index 0, as the tree removal does. A name longer than 1024 chars gives
    // ERROR_MORE_DATA.
    OpenedKey opened(root, key, KEY_ENUMERATE_SUB_KEYS);
    if (!opened._key) return opened._error;
    wchar_t buffer[1024];
    DWORD size = 1024;
    FILETIME time = {};
    LONG error = RegEnumKeyExW(opened._key, index, buffer, &size, nullptr, nullptr, nullptr, &time);
    if (error != ERROR_SUCCESS) return error;
    name.assign(buffer, size);
    // The FILETIME halves are joined high part first into one count, so a later write compares
    // greater.
    lastWriteTime = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return ERROR_SUCCESS;
  }
  long DeleteKey(RegistryRoot root, const wchar_t *key) override
  {
    return RegDeleteKeyW(OpenedKey::RootKey(root), key);
  }
  long CreateKey(RegistryRoot root, const wchar_t *key) override { return CreatedKey(root, key)._error; }
  long ReadText(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, uint32_t maxBytes,
    std::wstring &out) override
  {
    OpenedKey opened(root, key, KEY_QUERY_VALUE);
    if (!opened._key) return opened._error;
    // With maxBytes 2048, the buffer has 1025 chars but the query may fill only 2048 bytes, which
    // leaves the last char for the terminator. A longer value gives ERROR_MORE_DATA.
    std::vector<wchar_t> buffer(maxBytes / sizeof(wchar_t) + 1, 0);
    DWORD type = 0, size = maxBytes;
    LONG error = RegQueryValueExW(opened._key, valueName, nullptr, &type, reinterpret_cast<BYTE *>(buffer.data()), &size);
    if (error != ERROR_SUCCESS) return error;
    // Only text types count; a value of any other type answers as if it were missing.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_FILE_NOT_FOUND;
    // A stored text may lack its terminator; the buffer has one more char than was read.
    buffer[size / sizeof(wchar_t)] = 0;
    out = buffer.data();
    return ERROR_SUCCESS;
  }
  long ReadNumber(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, uint32_t &out) override
  {
    OpenedKey opened(root, key, KEY_QUERY_VALUE);
    if (!opened._key) return opened._error;
    DWORD type = 0, value = 0, size = sizeof(value);
    LONG error = RegQueryValueExW(opened._key, valueName, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size);
    // A value too big for a number is of another type.
    if (error == ERROR_MORE_DATA) return ERROR_FILE_NOT_FOUND;
    if (error != ERROR_SUCCESS) return error;
    // A value of another type or size also answers as missing, so out changes only on success.
    if (type != REG_DWORD || size != sizeof(value)) return ERROR_FILE_NOT_FOUND;
    out = value;
    return ERROR_SUCCESS;
  }
  long WriteText(RegistryRoot root, const wchar_t *key, const wchar_t *valueName,
    const wchar_t *text) override
  {
    CreatedKey created(root, key);
    if (!created._key) return created._error;
    // The size counts the terminator, so "abc" is stored as 8 bytes.
    DWORD size = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    return RegSetValueExW(created._key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), size);
  }
  long WriteNumber(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, uint32_t value) override
  {
    CreatedKey created(root, key);
    if (!created._key) return created._error;
    DWORD number = value;
    return RegSetValueExW(created._key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), sizeof(number));
  }
  long DeleteValue(RegistryRoot root, const wchar_t *key, const wchar_t *valueName) override
  {
    OpenedKey opened(root, key, KEY_SET_VALUE);
    if (!opened._key) return opened._error;
    return RegDeleteValueW(opened._key, valueName);
  }

  // Loads the library by path, copies the GUID field by field into a Windows GUID, and calls its
  // exports by name. The result comes only from RemoveFromGameExplorer succeeding; RemoveTasks
  // runs when present, but its answer is ignored. Without a guid nothing is called and the result
  // is false. The library is freed after both calls.
  bool CallGameExplorerRemoval(const wchar_t *libraryPath, const RemovalGuid *guid) override
  {
    typedef HRESULT(WINAPI * GuidCall)(GUID *);
    HMODULE library = LoadLibraryW(LongPathForm(libraryPath).c_str());
    if (!library) return false;
    bool removed = false;
    if (guid)
    {
      GUID id;
      id.Data1 = guid->data1;
      id.Data2 = guid->data2;
      id.Data3 = guid->data3;
      for (int i = 0; i < 8; ++i) id.Data4[i] = guid->data4[i];
      auto exported = [library](const char *name) {
        // GetProcAddress gives a generic function pointer, which is cast through void* to the GUID
        // call. A missing export gives null, and its call is skipped.
        return reinterpret_cast<GuidCall>(reinterpret_cast<void *>(GetProcAddress(library, name)));
      };
      if (GuidCall remove = exported("RemoveFromGameExplorer")) removed = SUCCEEDED(remove(&id));
      if (GuidCall removeTasks = exported("RemoveTasks")) removeTasks(&id);
    }
    FreeLibrary(library);
    return removed;
  }
};
} // namespace

IRemovalPlatform &DefaultRemovalPlatform()
{
  // One instance serves the whole process; it is built on the first call and every caller shares
  // it.
  static Win32RemovalPlatform platform;
  return platform;
}
