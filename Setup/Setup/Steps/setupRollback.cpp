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
  // Copies written but not yet in place hold their temporary files open.
  _transaction.DropAll();
  // The copies of the run-after programs that this run put in place go first, with retries: one
  // may still be ending, and the folder lines that follow find their folders empty then.
  CStringW folder;
  EnsureTrailingBackslash(folder, _installFolder);
  for (int i = 0; i < _runApps.GetSize(); ++i)
  {
    CStringW path = folder + _runApps[i]->_destination;
    if (_transaction.PlacedByThisRun(path) && _platform.CanOpenForRead(path))
      DeleteFileWithRetries(removal, path, RunAppDeleteTries, RunAppDeletePauseMs);
  }
  // A log file this run put in place goes before the folders that hold it; one that took the
  // place of an earlier log stays, with that log's lines: what the earlier installation made
  // is still there to be removed.
  _journalOn = false;
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    CStringW path = LogFilePath(_logs[i]->_fileName);
    _platform.CloseAppendedFile(path);
    if (_logs[i]->_journalStarted && !_logs[i]->_hadEarlierLog) _platform.RemoveFile(path);
  }
  // Newest entry first: files go before the folders that hold them.
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    const CStringWArray &entries = _logs[i]->_entries;
    for (size_t e = entries.size(); e-- > 0;)
    {
      UninstallLine line;
      bool parsed = ParseUninstallLine(entries[e], line);
      if (parsed && _transaction.PutBack(line)) continue;
      // What the earlier log of this name, still in place when the copy began, held was there
      // before this run (the game that a repair was to mend, an interrupted run's folders and
      // keys): it stays, and so does that log's line of it.
      if (!_logs[i]->_earlierBytes.empty() && _logs[i]->HeldEarlier(entries[e].Str())) continue;
      // An item recorded before its copy, which never put its file in place (its source could not
      // be read, its file could not take the name): what is there is the player's, and stays.
      if (parsed && _transaction.NeverPlaced(line)) continue;
      // Firewall exceptions go through the system's firewall, which the removal actions do not reach.
      if (parsed && line.kind == LogKindFirewall)
        _platform.Integration().RemoveFirewallException(CStringW(line.payload.c_str()));
      else
        ProcessUninstallLine(removal, entries[e]);
    }
  }
  _transaction.EndRollback();
  // The earlier logs as they were, now that this run's own changes are undone.
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    const CSetupLogFileItem &log = *_logs[i];
    if (!log._journalStarted || log._earlierBytes.empty()) continue;
    _platform.ReplaceWholeFile(LogFilePath(log._fileName), log._earlierBytes.data(), log._earlierBytes.size());
  }
}
