// Undoing a failed or cancelled installation from the records kept for its uninstall logs.
#include "Setup/Common/removalActions.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"
#include "Setup/Common/uninstallLog.hpp"

namespace
{
/// Tries to delete a run-after program's copy, and the pause after each failed try: the
/// program may still be ending.
constexpr int RunAppDeleteTries = 10;
constexpr int RunAppDeletePauseMs = 100;
} // namespace

void CSetupObject::ReplayUninstallLog()
{
  IRemovalPlatform &removal = _platform.Removal();
  // No log lists the copies of the run-after programs. They go first: the folder lines that
  // follow find their folders empty then (an installation cancelled before its post-install
  // programs would otherwise keep its install folder).
  CStringW folder;
  EnsureTrailingBackslash(folder, _installFolder);
  for (int i = 0; i < _runApps.GetSize(); ++i)
  {
    CStringW path = folder + _runApps[i]->_destination;
    if (_platform.CanOpenForRead(path)) DeleteFileWithRetries(removal, path, RunAppDeleteTries, RunAppDeletePauseMs);
  }
  // Newest entry first: files go before the folders that hold them.
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    const CStringWArray &entries = _logs[i]->_entries;
    for (size_t e = entries.size(); e-- > 0;)
    {
      // Firewall exceptions go through the system's firewall, which the removal actions do not reach.
      UninstallLine line;
      if (ParseUninstallLine(entries[e], line) && line.kind == LogKindFirewall)
        _platform.Integration().RemoveFirewallException(CStringW(line.payload.c_str()));
      else
        ProcessUninstallLine(removal, entries[e]);
    }
  }
}
