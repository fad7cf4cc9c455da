// The rollback of a run: what each line of its logs comes to, and the order of the undo.
#include "Setup/Setup/State/runRollback.hpp"

#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Setup/State/copyTransaction.hpp"
#include "Setup/Setup/State/setupLogFileItem.hpp"
#include "Setup/Setup/State/setupPlatform.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"

namespace
{
/// Tries to delete a run-after program's copy, and the pause after each failed try: the
/// program may still be ending.
constexpr int RunAppDeleteTries = 10;
constexpr int RunAppDeletePauseMs = 100;

/// Does what UndoOf decided for `entry` (`line` parsed from it).
void Undo(LineUndo undo, CopyTransaction &transaction, ISetupPlatform &platform, const std::wstring &entry,
  const UninstallLine &line)
{
  switch (undo)
  {
  case LineUndo::PutBack: transaction.PutBack(line); break;
  case LineUndo::HeldEarlier:
  case LineUndo::NeverPlaced: break;
  case LineUndo::Firewall: platform.Integration().RemoveFirewallException(CStringW(line.payload.c_str())); break;
  case LineUndo::Remove: ProcessUninstallLine(platform.Removal(), entry.c_str()); break;
  }
}
} // namespace

LineUndo UndoOf(CopyTransaction &transaction, const CSetupLogFileItem &log, const std::wstring &entry,
  const UninstallLine &line, bool parsed)
{
  // A file the copy kept aside goes back, even when an earlier log lists it: the file from
  // before is the one kept.
  if (parsed && transaction.KeptFor(line)) return LineUndo::PutBack;
  // What the earlier log of this name, still in place when the copy began, held was there
  // before this run (the game that a repair was to mend, an interrupted run's folders and
  // keys): it stays, and so does that log's line of it.
  if (!log._earlierBytes.empty() && log.HeldEarlier(entry)) return LineUndo::HeldEarlier;
  // An item recorded before its copy, which never put its file in place (its source could not
  // be read, its file could not take the name): what is there is the player's, and stays.
  if (parsed && transaction.NeverPlaced(line)) return LineUndo::NeverPlaced;
  // Firewall exceptions go through the system's firewall, which the removal actions do not reach.
  if (parsed && line.kind == LogKindFirewall) return LineUndo::Firewall;
  return LineUndo::Remove;
}

void RollBackRun(CopyTransaction &transaction, ISetupPlatform &platform, const std::vector<CStringW> &runAppCopies,
  const std::vector<RollbackLog> &logs)
{
  // Copies written but not yet in place hold their temporary files open.
  transaction.DropAll();
  // The copies of the run-after programs that this run put in place go first, with retries: one
  // may still be ending, and the folder lines that follow find their folders empty then.
  for (const CStringW &path : runAppCopies)
    if (transaction.PlacedByThisRun(path) && platform.CanOpenForRead(path))
      DeleteFileWithRetries(platform.Removal(), path, RunAppDeleteTries, RunAppDeletePauseMs);
  // A log file this run put in place goes before the folders that hold it; one that took the
  // place of an earlier log stays, with that log's lines: what the earlier installation made
  // is still there to be removed.
  for (const RollbackLog &file : logs)
  {
    platform.CloseAppendedFile(file.path);
    if (file.log->_journalStarted && !file.log->_hadEarlierLog) platform.RemoveFile(file.path);
  }
  // Newest entry first: files go before the folders that hold them.
  for (const RollbackLog &file : logs)
  {
    const CStringWArray &entries = file.log->_entries;
    for (size_t e = entries.size(); e-- > 0;)
    {
      UninstallLine line;
      bool parsed = ParseUninstallLine(entries[e], line);
      Undo(UndoOf(transaction, *file.log, entries[e].Str(), line, parsed), transaction, platform, entries[e].Str(), line);
    }
  }
  transaction.EndRollback();
  // The earlier logs as they were, now that this run's own changes are undone.
  for (const RollbackLog &file : logs)
  {
    const CSetupLogFileItem &log = *file.log;
    if (!log._journalStarted || log._earlierBytes.empty()) continue;
    platform.ReplaceWholeFile(file.path, log._earlierBytes.data(), log._earlierBytes.size());
  }
}
