// FakeUninstallPlatform: the uninstall program's calls over this machine's files and the build's registry, with scripted answers.
#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Setup/Common/durableFile.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/UnInstall/uninstallPlatform.hpp"
#include "tests/SetupCommon/removalTestSupport.hpp"

namespace uninstalltest
{
using namespace removaltest;

/// The removal calls of the build (Game Explorer calls recorded). When `leaveTo` is set,
/// every LeaveFolder moves the current folder there, as the Windows removal of a folder may.
class UninstallRemovalPlatform : public RecordingRemovalPlatform
{
public:
  std::wstring leaveTo;

  void LeaveFolder(const wchar_t *folder) override
  {
    if (!leaveTo.empty()) fs::current_path(Local(leaveTo));
    RecordingRemovalPlatform::LeaveFolder(folder);
  }
};

/// One message box that was shown.
struct ShownMessage
{
  std::wstring text;
  std::wstring caption;
  unsigned flags;
};

/// Files are this machine's (paths "\"-separated, as the program forms them), the registry is
/// the build's; boxes, processes, shell folders and firewall calls are recorded or scripted.
class FakeUninstallPlatform : public IUninstallPlatform
{
public:
  UninstallRemovalPlatform removal;
  std::wstring moduleFileName;         ///< what ModuleFileName answers
  int languageId = 0x409;              ///< English (United States)
  std::vector<ShownMessage> messages;  ///< the boxes shown, in order
  std::deque<int> answers;             ///< the answers of the next boxes; then IDNO
  std::vector<std::wstring> started;   ///< command lines of StartProcess
  std::vector<std::wstring> removedWhenEnded; ///< per StartProcess, its file removed at the end ("" none)
  bool startWorks = true;              ///< StartProcess's answer
  unsigned long lastError = 0;         ///< what LastError answers
  std::wstring tempFolder;             ///< with a trailing "\"; empty: TempFolder fails
  int tempFiles = 0;                   ///< temporary files made so far
  std::string localAppData;            ///< empty: the shell cannot give the folder
  std::string myDocuments;             ///< empty: the shell cannot give the folder
  std::vector<std::wstring> firewallRemoved; ///< programs of RemoveFirewallEntry
  std::string firewallThrows;          ///< not empty: RemoveFirewallEntry throws this text
  bool firewallRefuses = false;        ///< RemoveFirewallEntry fails (after recording the call)
  std::vector<std::wstring> replaced;  ///< paths of ReplaceWholeFile, in order
  bool replaceWorks = true;            ///< ReplaceWholeFile's answer (false: nothing written)
  std::function<void()> cutHook;       ///< called after each CutFile that worked
  std::function<void(const std::wstring &)> killHook; ///< called with each KillPoint
  /// ReadAccessList's answer for every file, as the setup program writes a log's list; not
  /// readable when `accessListReadable` is false.
  FileAccessList accessList = AdministratorsOnly();
  bool accessListReadable = true;
  bool enforcesAccessLists = true;     ///< EnforcesAccessLists's answer
  int registryFlushes = 0;             ///< FlushRegistry calls

  IRemovalPlatform &Removal() override { return removal; }
  CStringW ModuleFileName() override { return CStringW(moduleFileName.c_str()); }
  int UserDefaultLanguageId() override { return languageId; }
  int ShowMessage(const wchar_t *text, const wchar_t *caption, unsigned flags) override
  {
    messages.push_back(ShownMessage{text, caption, flags});
    if (answers.empty()) return IdNo;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool StartProcess(const wchar_t *commandLine, const wchar_t *removeWhenEnded) override
  {
    started.push_back(commandLine);
    removedWhenEnded.push_back(removeWhenEnded ? removeWhenEnded : L"");
    return startWorks;
  }
  unsigned long LastError() override { return lastError; }
  bool ReadWholeFile(const wchar_t *path, std::string &bytes) override
  {
    std::ifstream in(Local(path), std::ios::binary);
    if (!in.is_open() || fs::is_directory(Local(path))) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }
  bool ReplaceWholeFile(const wchar_t *path, const std::string &bytes) override
  {
    replaced.push_back(path);
    if (!replaceWorks) return false;
    lastError = ReplaceFileDurably(path, bytes.data(), bytes.size(), FreshFileAccess::AdministratorsOnly);
    return lastError == 0;
  }
  bool ReadAccessList(const wchar_t *, FileAccessList &list) override
  {
    if (accessListReadable) list = accessList;
    return accessListReadable;
  }
  bool EnforcesAccessLists() override { return enforcesAccessLists; }
  /// The list that the setup program gives a log.
  static FileAccessList AdministratorsOnly()
  {
    FileAccessList list;
    list.owner = AdministratorsSid;
    list.hasList = true;
    list.entries = {{AccessAllowed, 0x1F01FF, AdministratorsSid, false}, {AccessAllowed, 0x1F01FF, SystemSid, false},
      {AccessAllowed, 0x120089, UsersSid, false}};
    return list;
  }
  void FlushRegistry() override { ++registryFlushes; }
  bool CutFile(const wchar_t *path, uint64_t size) override
  {
    std::error_code error;
    fs::resize_file(Local(path), size, error);
    if (error) return false;
    if (cutHook) cutHook();
    return true;
  }
  bool SameFile(const wchar_t *a, const wchar_t *b) override
  {
    std::error_code error;
    return fs::equivalent(Local(a), Local(b), error);
  }
  bool IsFileReadable(const wchar_t *path) override
  {
    return std::ifstream(Local(path), std::ios::binary).is_open() && !fs::is_directory(Local(path));
  }
  bool CopyFileOver(const wchar_t *from, const wchar_t *to) override
  {
    // Through streams: the standard library's copy with overwrite fails on some Windows builds.
    std::string bytes;
    if (!ReadWholeFile(from, bytes)) return false;
    std::ofstream out(Local(to), std::ios::binary | std::ios::trunc);
    return out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).good();
  }
  CStringW TempFolder() override { return CStringW(tempFolder.c_str()); }
  CStringW CreateTempFile(const wchar_t *folder, const wchar_t *prefix) override
  {
    std::wstring path = std::wstring(folder) + prefix + std::to_wstring(++tempFiles) + L".tmp";
    WriteFile(path, "");
    return CStringW(path.c_str());
  }
  CStringW FullPath(const wchar_t *path) override
  {
    std::wstring full = fs::absolute(Local(path)).wstring();
    return CStringW(full.c_str());
  }
  bool GetShellFolder(UninstallShellFolder folder, RString &path) override
  {
    const std::string &answer = folder == UninstallLocalAppData ? localAppData : myDocuments;
    if (answer.empty()) return false;
    path = RString(answer.c_str());
    return true;
  }
  bool RemoveFirewallEntry(const wchar_t *programPath) override
  {
    if (!firewallThrows.empty()) throw std::runtime_error(firewallThrows);
    firewallRemoved.push_back(programPath);
    return !firewallRefuses;
  }
  void KillPoint(const wchar_t *point) override
  {
    if (killHook) killHook(point);
  }
};

/// The ANSI form of a wide path (the shell folders are ANSI).
inline std::string Utf8(const std::wstring &path) { return WideToUtf8(path.c_str()).Data(); }
} // namespace uninstalltest
