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
  // The copies of the run-after programs go first, with retries: one may still be ending, and
  // the folder lines that follow find their folders empty then.
  CStringW folder;
  EnsureTrailingBackslash(folder, _installFolder);
  for (int i = 0; i < _runApps.GetSize(); ++i)
  {
    CStringW path = folder + _runApps[i]->_destination;
    if (_platform.CanOpenForRead(path)) DeleteFileWithRetries(removal, path, RunAppDeleteTries, RunAppDeletePauseMs);
  }
  // A log file this run put in place goes before the folders that hold it; one that took the
  // place of an earlier log stays, with that log's lines: what the earlier installation made
  // is still there to be removed.
  _journalOn = false;
  for (int i = 0; i < _logs.GetSize(); ++i)
    if (_logs[i]->_journalStarted && !_logs[i]->_hadEarlierLog) _platform.RemoveFile(LogFilePath(_logs[i]->_fileName));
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
