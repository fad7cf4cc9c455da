// A recording stand-in for the Windows components the installation registers with.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"
#include "Setup/Common/textConvert.hpp"

/// A wide path of the tests as a path of this machine: UTF-8, "\\" read as "/".
inline std::string FakeLocalPath(const CStringW &path)
{
  std::string local = WideToUtf8(path).Data();
  for (char &c : local)
    if (c == '\\') c = '/';
  return local;
}

/// Records every call. Shell folders come from `shellFolders`; a shortcut is written as a real
/// file holding its fields, one per line, so that the logs' F lines name something; files are
/// replaced for real; programs, the firewall and the Game Explorer answer from the members.
class FakeSystemIntegration : public ISystemIntegration
{
public:
  /// One RunProgram call.
  struct Run
  {
    CStringW application, commandLine, folder;
    bool wait;
  };
  /// One AddToGameExplorer call.
  struct GameExplorerCall
  {
    CStringW library, gdf, installFolder;
    int scope;
    std::vector<GameExplorerTask> tasks;
  };

  std::map<int, CStringW> shellFolders;      ///< by SetupShellFolder; missing: the shell has none
  std::vector<SetupShortcut> shortcuts;      ///< CreateShortcut calls
  std::set<std::wstring> failingLinks;       ///< links CreateShortcut cannot save
  std::vector<std::pair<CStringW, CStringW>> opened; ///< ShellOpen calls (path, folder)
  std::vector<Run> runs;                     ///< RunProgram calls
  /// What a started program does (runs on the calling thread); returns whether it started.
  std::function<bool(const Run &)> program;
  std::vector<CStringW> currentFolders;      ///< SetCurrentFolder calls
  std::vector<CStringW> keptStarts;          ///< StartKeptProcess calls
  bool keptStartWorks = true;                ///< StartKeptProcess's answer
  std::vector<std::pair<CStringW, CStringW>> spawns; ///< SpawnAndWait calls (program, argument)
  SpawnResult spawnResult = {true, false, 0};        ///< SpawnAndWait's answer
  bool replaceWorks = true;                  ///< ReplaceFile moves the file
  std::vector<CStringW> protectedFiles;      ///< ProtectForAdministrators calls
  /// Files held open (the platform's appends): as under Windows, ReplaceFile cannot replace them.
  const std::set<std::wstring> *openFiles = nullptr;
  std::function<void(CSetupObject &)> resultDialog; ///< what the user does in the result dialog
  int resultDialogs = 0;                     ///< RunResultDialog calls
  std::set<std::wstring> firewallExceptions; ///< programs listed in the firewall
  bool firewallWorks = true;                 ///< AddFirewallException's answer
  std::vector<std::pair<CStringW, CStringW>> firewallAdds; ///< AddFirewallException calls (program, name)
  std::vector<CStringW> firewallRemoved;     ///< RemoveFirewallException calls
  GameExplorerResult gameExplorerResult = GameExplorerAdded; ///< AddToGameExplorer's answer
  RemovalGuid gameExplorerGuid = {0x0123abcd, 0x4567, 0x89ef, {0x01, 0x02, 0x0a, 0x0b, 0xc0, 0xd0, 0xe0, 0xff}};
  std::vector<GameExplorerCall> gameExplorerCalls; ///< AddToGameExplorer calls

  bool ShellFolderPath(SetupShellFolder folder, CStringW &path) override
  {
    auto found = shellFolders.find(folder);
    if (found == shellFolders.end()) return false;
    path = found->second;
    return true;
  }
  bool CreateShortcut(const SetupShortcut &shortcut) override
  {
    shortcuts.push_back(shortcut);
    if (failingLinks.count(shortcut.link.Str())) return false;
    std::ofstream out(FakeLocalPath(shortcut.link), std::ios::binary);
    out << WideToUtf8(shortcut.target).Data() << "\n" << WideToUtf8(shortcut.arguments).Data() << "\n";
    return out.good();
  }
  void ShellOpen(const CStringW &path, const CStringW &folder) override { opened.emplace_back(path, folder); }
  bool RunProgram(const CStringW &application, const CStringW &commandLine, const CStringW &folder, bool wait) override
  {
    runs.push_back(Run{application, commandLine, folder, wait});
    return !program || program(runs.back());
  }
  void SetCurrentFolder(const CStringW &folder) override { currentFolders.push_back(folder); }
  bool StartKeptProcess(const CStringW &commandLine, SetupProcessInfo &info) override
  {
    keptStarts.push_back(commandLine);
    if (!keptStartWorks) return false;
    info.process = reinterpret_cast<void *>(static_cast<uintptr_t>(0x100));
    info.thread = reinterpret_cast<void *>(static_cast<uintptr_t>(0x104));
    return true;
  }
  SpawnResult SpawnAndWait(const CStringW &path, const CStringW &argument) override
  {
    spawns.emplace_back(path, argument);
    return spawnResult;
  }
  void ProtectForAdministrators(const CStringW &path) override { protectedFiles.push_back(path); }
  bool ReplaceFile(const CStringW &from, const CStringW &to) override
  {
    bool held = openFiles && (openFiles->count(from.Str()) || openFiles->count(to.Str()));
    std::error_code error;
    // UTF-8 named as such: a narrow path is the ANSI code page's under Windows.
    if (replaceWorks && !held)
      std::filesystem::rename(std::filesystem::u8path(FakeLocalPath(from)), std::filesystem::u8path(FakeLocalPath(to)), error);
    return replaceWorks && !held && !error;
  }
  void RunResultDialog(CSetupObject &setup) override
  {
    ++resultDialogs;
    if (resultDialog) resultDialog(setup);
  }
  bool IsFirewallException(const CStringW &path) override { return firewallExceptions.count(path.Str()) != 0; }
  bool AddFirewallException(const CStringW &path, const CStringW &name) override
  {
    firewallAdds.emplace_back(path, name);
    if (!firewallWorks) return false;
    firewallExceptions.insert(path.Str());
    return true;
  }
  void RemoveFirewallException(const CStringW &path) override
  {
    firewallRemoved.push_back(path);
    firewallExceptions.erase(path.Str());
  }
  GameExplorerResult AddToGameExplorer(const CStringW &library, const CStringW &gdf, const CStringW &installFolder,
    int scope, const std::vector<GameExplorerTask> &tasks, RemovalGuid &guid) override
  {
    gameExplorerCalls.push_back(GameExplorerCall{library, gdf, installFolder, scope, tasks});
    if (gameExplorerResult == GameExplorerAdded) guid = gameExplorerGuid;
    return gameExplorerResult;
  }
};
