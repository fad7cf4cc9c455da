// The uninstall program's calls for its benchmarks: this machine's files, the build's registry.
#pragma once

#include "Setup/Common/removalPlatform.hpp"
#include "Setup/UnInstall/uninstallPlatform.hpp"

/// This machine's files and the build's registry; no boxes, processes or shell folders.
class BenchPlatform : public IUninstallPlatform
{
public:
  // Removal calls go to DefaultRemovalPlatform, so deletions that the replay asks for reach this
  // machine's real files. Every other call here answers with a fixed value and touches nothing.
  IRemovalPlatform &Removal() override { return DefaultRemovalPlatform(); }
  CStringW ModuleFileName() override { return CStringW(); }
  int UserDefaultLanguageId() override { return 0x409; }
  int ShowMessage(const wchar_t *, const wchar_t *, unsigned) override { return 0; }
  bool StartProcess(const wchar_t *, const wchar_t *) override { return false; }
  unsigned long LastError() override { return 0; }
  // Reading or replacing a whole file through this platform always fails, and no file is read or
  // written.
  bool ReadWholeFile(const wchar_t *, std::string &) override { return false; }
  bool ReplaceWholeFile(const wchar_t *, const std::string &) override { return false; }
  bool CutFile(const wchar_t *, uint64_t) override { return false; }
  void FlushRegistry() override {}
  bool SameFile(const wchar_t *, const wchar_t *) override { return false; }
  bool IsFileReadable(const wchar_t *) override { return false; }
  bool CopyFileOver(const wchar_t *, const wchar_t *) override { return false; }
  CStringW TempFolder() override { return CStringW(); }
  CStringW CreateTempFile(const wchar_t *, const wchar_t *) override { return CStringW(); }
  // FullPath hands back its argument unchanged, so no path spelling is normalised at this layer.
  CStringW FullPath(const wchar_t *path) override { return CStringW(path); }
  bool GetShellFolder(UninstallShellFolder, RString &) override { return false; }
  // Removing a firewall entry reports success without doing anything. Most other calls here report
  // failure instead.
  bool RemoveFirewallEntry(const wchar_t *) override { return true; }
  void KillPoint(const wchar_t *) override {}
  bool ReadAccessList(const wchar_t *, FileAccessList &) override { return false; }
  bool EnforcesAccessLists() override { return false; }
};
