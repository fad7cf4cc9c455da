// The uninstall program's platform in the benchmarks: this machine's files and the build's
// registry; no boxes, processes or shell folders. The log it reads is held in memory.
#pragma once

#include <string>

#include "Setup/Common/removalPlatform.hpp"
#include "Setup/UnInstall/uninstallPlatform.hpp"

class BenchPlatform : public IUninstallPlatform
{
public:
  /// The bytes that ReadWholeFile gives for any path; none when empty.
  std::string log;

  IRemovalPlatform &Removal() override { return DefaultRemovalPlatform(); }
  CStringW ModuleFileName() override { return CStringW(); }
  int UserDefaultLanguageId() override { return 0x409; }
  int ShowMessage(const wchar_t *, const wchar_t *, unsigned) override { return 0; }
  bool StartProcess(const wchar_t *, const wchar_t *) override { return false; }
  unsigned long LastError() override { return 0; }
  bool ReadWholeFile(const wchar_t *, std::string &bytes) override
  {
    // A copy of the file's size, as a reading that knows that size holds it.
    bytes = log;
    return !log.empty();
  }
  bool ReplaceWholeFile(const wchar_t *, const std::string &) override { return false; }
  bool CutFile(const wchar_t *, uint64_t) override { return false; }
  void FlushRegistry() override {}
  bool SameFile(const wchar_t *, const wchar_t *) override { return false; }
  bool IsFileReadable(const wchar_t *) override { return false; }
  bool CopyFileOver(const wchar_t *, const wchar_t *) override { return false; }
  CStringW TempFolder() override { return CStringW(); }
  CStringW CreateTempFile(const wchar_t *, const wchar_t *) override { return CStringW(); }
  CStringW FullPath(const wchar_t *path) override { return CStringW(path); }
  bool GetShellFolder(UninstallShellFolder, RString &) override { return false; }
  bool RemoveFirewallEntry(const wchar_t *) override { return true; }
  void KillPoint(const wchar_t *) override {}
  bool ReadAccessList(const wchar_t *, FileAccessList &) override { return false; }
  bool EnforcesAccessLists() override { return false; }
};
