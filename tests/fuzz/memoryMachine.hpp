// MemoryMachine: files, folders and registry of a pretend machine in memory, for the fuzz targets
// that replay uninstall logs (nothing on the real machine is ever touched).
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Setup/Common/memoryRegistry.hpp"
#include "Setup/Common/pathIdentity.hpp"
#include "Setup/UnInstall/uninstallPlatform.hpp"

/// The removal calls over a small tree of files and folders held in memory, with the in-memory
/// registry. Paths are looked up as Windows resolves them (WindowsPathKey: "/" read as "\", a
/// last part without its trailing dots and blanks, a middle part without one trailing dot),
/// names compared by their folded case. A folder link leads to its target when a path goes
/// through it; asked about itself (IsLink, RemoveLink), it is the link.
class MemoryRemovalPlatform : public MemoryRegistry
{
public:
  /// Set by any change made through a link: a file, folder or attribute behind it.
  bool changedBehindLink = false;

  MemoryRemovalPlatform()
  {
    for (const wchar_t *folder : {L"c:", L"c:\\game", L"c:\\game\\data", L"c:\\game\\empty", L"c:\\users\\other"})
      AddFolder(folder);
    for (const wchar_t *file : {L"c:\\game\\game.exe", L"c:\\game\\data\\a.bin", L"c:\\game\\readme.txt",
           L"c:\\users\\other\\x.dll", L"c:\\users\\other\\y.dll"})
      AddFile(file);
    // Junctions a user made: in the install folder, and with names that Windows reads otherwise
    // at the end of a path than in its middle ("j " and "x.").
    for (const wchar_t *link : {L"c:\\game\\saves", L"c:\\games\\game\\j ", L"c:\\games\\game\\x."})
      AddLink(link, L"c:\\users\\other");
    for (const wchar_t *key : {L"Software\\Maker\\Game", L"Software\\Maker\\Game\\Sub"})
      CreateKey(HkeyLocalMachine, key);
    WriteText(HkeyCurrentUser, L"Software\\Maker\\Game", L"Path", L"c:\\game");
    CreateKey(HkeyClassesRoot, L".gam");
    WriteText(HkeyClassesRoot, L".gam", L"", L"Game.File");
  }

  /// Makes `path` a folder (with the folders above it).
  void AddFolder(const std::wstring &path)
  {
    for (std::wstring key = Key(path); !key.empty(); key = Parent(key)) _folders.insert(key);
  }
  /// Makes `path` a file (its folder too).
  void AddFile(const std::wstring &path)
  {
    AddFolder(Parent(Key(path)));
    _files.insert(Key(path));
  }
  /// Makes `path`, spelled as its name is on the disc, a link to the folder `target`.
  void AddLink(const std::wstring &path, const std::wstring &target)
  {
    std::wstring name = Folded(path);
    AddFolder(Parent(name));
    _links[name] = Key(target);
  }

  bool PathExists(const wchar_t *path) override
  {
    std::wstring key = Key(path), reached = Reached(key);
    return _links.count(key) || _files.count(reached) || _folders.count(reached);
  }
  bool IsLink(const wchar_t *path) override { return _links.count(Key(path)) != 0; }
  bool RemoveFile(const wchar_t *path) override
  {
    std::wstring key = Key(path);
    if (_links.count(key)) return false; // a folder link is no file
    return Change(key, _files.erase(Reached(key)) != 0);
  }
  bool MakeWritable(const wchar_t *path) override { return Change(Key(path), PathExists(path)); }
  bool RemoveFolder(const wchar_t *path) override
  {
    std::wstring key = Key(path);
    if (_links.erase(key)) return true;
    std::wstring folder = Reached(key);
    if (!_folders.count(folder)) return false;
    std::vector<RemovalFolderEntry> entries;
    if (ListFolder(path, entries) && !entries.empty()) return false;
    _folders.erase(folder);
    return Change(key, true);
  }
  bool RemoveLink(const wchar_t *path, bool isFolder) override { return _links.erase(Key(path)) != 0; }
  bool ListFolder(const wchar_t *folder, std::vector<RemovalFolderEntry> &entries) override
  {
    entries.clear();
    std::wstring key = Key(folder);
    auto link = _links.find(key);
    if (link != _links.end()) key = link->second;
    key = Reached(key);
    if (!_folders.count(key)) return false;
    std::wstring prefix = key + L"\\";
    auto inFolder = [&](const std::wstring &name) {
      return name.compare(0, prefix.size(), prefix) == 0 && name.find(L'\\', prefix.size()) == std::wstring::npos;
    };
    for (const std::set<std::wstring> *names : {&_folders, &_files})
      for (const std::wstring &name : *names)
        if (inFolder(name)) entries.push_back(RemovalFolderEntry{name.substr(prefix.size()), names == &_folders, false});
    for (const auto &entry : _links)
      if (inFolder(entry.first)) entries.push_back(RemovalFolderEntry{entry.first.substr(prefix.size()), true, true});
    return true;
  }
  void LeaveFolder(const wchar_t *folder) override {}
  bool CallGameExplorerRemoval(const wchar_t *libraryPath, const RemovalGuid *guid) override { return true; }

private:
  /// `path` folded, "\" separated, without a trailing "\": a name as the disc holds it.
  static std::wstring Folded(const std::wstring &path)
  {
    std::wstring name = path;
    for (wchar_t &c : name)
      if (c == L'/') c = L'\\';
    while (!name.empty() && name.back() == L'\\') name.pop_back();
    return FoldPathCase(name);
  }
  /// `path` as Windows resolves it before it opens it.
  static std::wstring Key(const std::wstring &path) { return Folded(WindowsPathKey(path)); }
  /// The folder of `key`; empty at the top.
  static std::wstring Parent(const std::wstring &key)
  {
    size_t separator = key.rfind(L'\\');
    return separator == std::wstring::npos ? std::wstring() : key.substr(0, separator);
  }
  /// `key` with the first link among the folders above it replaced by its target.
  std::wstring Reached(const std::wstring &key) const
  {
    for (size_t separator = key.find(L'\\'); separator != std::wstring::npos; separator = key.find(L'\\', separator + 1))
    {
      auto link = _links.find(key.substr(0, separator));
      if (link != _links.end()) return Reached(link->second + key.substr(separator));
    }
    return key;
  }
  /// `changed`, noting a change that went through a link.
  bool Change(const std::wstring &key, bool changed)
  {
    if (changed && Reached(key) != key) changedBehindLink = true;
    return changed;
  }

  std::set<std::wstring> _files;               ///< files that exist
  std::set<std::wstring> _folders;             ///< folders that exist
  std::map<std::wstring, std::wstring> _links; ///< folder links by name: their targets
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
  bool RemoveFirewallEntry(const wchar_t *programPath) override { return true; }
  void KillPoint(const wchar_t *) override {}
  bool ReadAccessList(const wchar_t *, FileAccessList &) override { return false; }
  bool EnforcesAccessLists() override { return false; }
};
