// MemoryMachine: files, folders and registry of a pretend machine in memory, for the fuzz targets
// that replay uninstall logs (nothing on the real machine is ever touched).
#pragma once

#include <algorithm>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "Setup/Common/memoryRegistry.hpp"
#include "Setup/UnInstall/uninstallPlatform.hpp"

/// The removal calls over a small tree of files and folders held in memory (paths compared
/// ignoring case, "/" read as "\"), with the in-memory registry.
class MemoryRemovalPlatform : public MemoryRegistry
{
public:
  MemoryRemovalPlatform()
  {
    for (const wchar_t *folder : {L"c:", L"c:\\game", L"c:\\game\\data", L"c:\\game\\empty"}) _folders.insert(folder);
    for (const wchar_t *file : {L"c:\\game\\game.exe", L"c:\\game\\data\\a.bin", L"c:\\game\\readme.txt"}) _files.insert(file);
    for (const wchar_t *key : {L"Software\\Maker\\Game", L"Software\\Maker\\Game\\Sub"})
      CreateKey(HkeyLocalMachine, key);
    WriteText(HkeyCurrentUser, L"Software\\Maker\\Game", L"Path", L"c:\\game");
    CreateKey(HkeyClassesRoot, L".gam");
    WriteText(HkeyClassesRoot, L".gam", L"", L"Game.File");
  }

  bool PathExists(const wchar_t *path) override { return _files.count(Key(path)) || _folders.count(Key(path)); }
  bool IsLink(const wchar_t *path) override { return false; }
  bool RemoveFile(const wchar_t *path) override { return _files.erase(Key(path)) != 0; }
  bool MakeWritable(const wchar_t *path) override { return PathExists(path); }
  bool RemoveFolder(const wchar_t *path) override
  {
    std::wstring key = Key(path);
    if (!_folders.count(key)) return false;
    std::vector<RemovalFolderEntry> entries;
    if (ListFolder(path, entries) && !entries.empty()) return false;
    _folders.erase(key);
    return true;
  }
  bool RemoveLink(const wchar_t *path, bool isFolder) override { return false; }
  bool ListFolder(const wchar_t *folder, std::vector<RemovalFolderEntry> &entries) override
  {
    entries.clear();
    std::wstring key = Key(folder);
    if (!_folders.count(key)) return false;
    std::wstring prefix = key + L"\\";
    for (const std::set<std::wstring> *names : {&_folders, &_files})
      for (const std::wstring &name : *names)
        if (name.compare(0, prefix.size(), prefix) == 0 && name.find(L'\\', prefix.size()) == std::wstring::npos)
          entries.push_back(RemovalFolderEntry{name.substr(prefix.size()), names == &_folders, false});
    return true;
  }
  void LeaveFolder(const wchar_t *folder) override {}
  void CallGameExplorerRemoval(const wchar_t *libraryPath, const RemovalGuid *guid) override {}

private:
  /// `path` as the sets keep it: lower case, "\" separators, no trailing "\".
  static std::wstring Key(const wchar_t *path)
  {
    std::wstring key(path ? path : L"");
    for (wchar_t &c : key) c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    while (!key.empty() && key.back() == L'\\') key.pop_back();
    return key;
  }

  std::set<std::wstring> _files;   ///< files that exist
  std::set<std::wstring> _folders; ///< folders that exist
};

/// The uninstall program's calls answered in memory: no boxes, processes or temporary files.
class MemoryUninstallPlatform : public IUninstallPlatform
{
public:
  MemoryRemovalPlatform removal;
  std::string log; ///< the bytes of every file read

  IRemovalPlatform &Removal() override { return removal; }
  CStringW ModuleFileName() override { return CStringW(L"c:\\game\\UnInstall.exe"); }
  int UserDefaultLanguageId() override { return 0x409; }
  int ShowMessage(const wchar_t *text, const wchar_t *caption, unsigned flags) override { return 0; }
  bool StartProcess(const wchar_t *commandLine, const wchar_t *removeWhenEnded) override { return false; }
  unsigned long LastError() override { return 0; }
  bool ReadWholeFile(const wchar_t *path, std::string &bytes) override
  {
    bytes = log;
    return true;
  }
  bool ReplaceWholeFile(const wchar_t *path, const std::string &bytes) override
  {
    log = bytes;
    return true;
  }
  void FlushRegistry() override {}
  bool CutFile(const wchar_t *path, uint64_t size) override
  {
    if (size < log.size()) log.resize(static_cast<size_t>(size));
    return true;
  }
  bool SameFile(const wchar_t *a, const wchar_t *b) override { return false; }
  bool IsFileReadable(const wchar_t *path) override { return removal.PathExists(path); }
  bool CopyFileOver(const wchar_t *from, const wchar_t *to) override { return false; }
  CStringW TempFolder() override { return CStringW(L"c:\\temp\\"); }
  CStringW CreateTempFile(const wchar_t *folder, const wchar_t *prefix) override { return CStringW(); }
  CStringW FullPath(const wchar_t *path) override { return CStringW(path); }
  bool GetShellFolder(UninstallShellFolder folder, RString &path) override { return false; }
  void RemoveFirewallEntry(const wchar_t *programPath) override {}
  void KillPoint(const wchar_t *) override {}
  bool ReadAccessList(const wchar_t *, FileAccessList &) override { return false; }
  bool EnforcesAccessLists() override { return false; }
};
