// The undo of a failed or cancelled run: its copy's transaction and the uninstall log lines it
// wrote, undone together. It goes thus:
//
//   DropAll                the copies written and not yet in place close and go
//   the run-after copies   those this run put in place, deleted with retries
//   the log files          closed; one this run put in place without an earlier log goes
//   every log's lines      newest first, each as UndoOf decides
//   EndRollback            nothing is kept aside any more
//   the earlier logs       written back as they were, now that this run's changes are undone
#pragma once

#include <string>
#include <vector>

#include "Setup/WinApp/cStringW.hpp"

class CopyTransaction;
class CSetupLogFileItem;
class ISetupPlatform;
struct UninstallLine;

/// What undoing one line of this run's uninstall log comes to (UndoOf).
enum class LineUndo
{
  PutBack,     ///< the copy kept the file from before aside: it goes back to its name
  HeldEarlier, ///< the earlier log of this name held it: it was there before this run, and stays
  NeverPlaced, ///< the copy targeted the file and never put it in place: what is there stays
  Firewall,    ///< a firewall exception, which the system's firewall takes away
  Remove,      ///< this run made it: the removal actions undo it
};

/// What undoing `entry`, a line of `log`, comes to; `line` is the entry taken apart and `parsed`
/// whether it could be (a line that cannot does nothing when removed).
LineUndo UndoOf(CopyTransaction &transaction, const CSetupLogFileItem &log, const std::wstring &entry,
  const UninstallLine &line, bool parsed);

/// One log of the run, and the path of its file in the install folder.
struct RollbackLog
{
  const CSetupLogFileItem *log;
  CStringW path;
};

/// Undoes the run as above (the worker stopped, the logs no longer kept on the disc as they
/// grow): `runAppCopies` are the paths of the run-after programs' copies, `logs` every log of
/// the run in the order declared.
void RollBackRun(CopyTransaction &transaction, ISetupPlatform &platform, const std::vector<CStringW> &runAppCopies,
  const std::vector<RollbackLog> &logs);
