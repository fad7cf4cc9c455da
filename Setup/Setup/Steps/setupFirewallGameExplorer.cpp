// Firewall exceptions for the programs of the "firewall" values, and the game's registration
// with the Game Explorer through the installation library the game ships; each recorded in the
// system logs (W and G lines) for the uninstall program.
#include <cstdio>
#include <vector>

#include "Es/Framework/appFrame.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"

namespace
{
/// The Game Explorer installation library, in the install folder.
const wchar_t GameExplorerLibrary[] = L"GameuxInstallHelper.dll";
/// Game Explorer scopes: the current user, all users.
constexpr int GameExplorerScopeUser = 2;
constexpr int GameExplorerScopeAllUsers = 3;
/// Task types of "CreateTaskA".
constexpr int PlayTask = 0;
constexpr int SupportTask = 1;

/// Adds the tasks of "name:program[:arguments]" values; a value without ":" makes no task but
/// still counts for the indices.
void AddTasks(std::vector<GameExplorerTask> &tasks, const CStringWArray &values, int type, const CStringW &installBase)
{
  for (size_t i = 0; i < values.size(); ++i)
  {
    const CStringW &value = values[i];
    int first = value.Find(L':');
    if (first < 0) continue;
    int second = value.Find(L':', first + 1);
    GameExplorerTask task;
    task.type = type;
    task.index = static_cast<int>(i);
    task.name = value.Left(first);
    task.program = installBase + (second < 0 ? value.Mid(first + 1) : value.Mid(first + 1, second - first - 1));
    if (second >= 0) task.arguments = value.Mid(second + 1);
    tasks.push_back(task);
  }
}
} // namespace

CStringW FormatGameExplorerGuid(const RemovalGuid &guid)
{
  wchar_t text[40];
  std::swprintf(text, sizeof text / sizeof text[0], L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
    static_cast<unsigned>(guid.data1), guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2],
    guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
  return CStringW(text);
}

void CSetupObject::AddFirewallExceptions()
{
  CStringW installBase;
  EnsureTrailingBackslash(installBase, _installFolder);
  ISystemIntegration &system = _platform.Integration();
  for (const CStringW &value : _firewallApps)
  {
    int colon = value.Find(L':');
    if (colon < 0) continue;
    CStringW program = installBase + value.Mid(colon + 1);
    // An exception the user had before stays theirs: the uninstall program must not take it.
    bool hadException = system.IsFirewallException(program);
    // Recorded before it is added, taken back when it could not be.
    std::vector<CStringW> recorded;
    if (!hadException)
      for (const CStringW &log : _systemLogs)
        if (AddLogEntry(log, LogKindFirewall, program)) recorded.push_back(log);
    if (system.AddFirewallException(program, value.Left(colon))) continue;
    for (const CStringW &log : recorded) WithdrawLogEntry(log, LogKindFirewall, program);
    Warn(L"firewall exception", program);
  }
}

void CSetupObject::RegisterWithGameExplorer()
{
  if (_gameExplorerGdf.IsEmpty()) return;
  CStringW installBase;
  EnsureTrailingBackslash(installBase, _installFolder);
  CStringW library = installBase + GameExplorerLibrary;
  std::vector<GameExplorerTask> tasks;
  AddTasks(tasks, _gePlayTasks, PlayTask, installBase);
  AddTasks(tasks, _geSupportTasks, SupportTask, installBase);
  int scope = _allUsers ? GameExplorerScopeAllUsers : GameExplorerScopeUser;
  RemovalGuid guid = {};
  GameExplorerResult added =
    _platform.Integration().AddToGameExplorer(library, installBase + _gameExplorerGdf, installBase, scope, tasks, guid);
  if (added != GameExplorerAdded)
  {
    if (added == GameExplorerNoShortPath)
      FrameLogError("Game Explorer: %s holds chars outside the ANSI code page and has no short name to hand on",
        WideToUtf8(installBase).Data());
    WorsenResult(ResultError);
    return;
  }
  // The GUID is known only now: the line follows the registration at once.
  for (const CStringW &log : _systemLogs) AddLogEntry(log, LogKindGameExplorer, FormatGameExplorerGuid(guid) + L":" + library);
}
