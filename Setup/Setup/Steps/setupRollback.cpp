// Undoing a failed or cancelled installation: the run's rollback (runRollback.hpp) over this
// setup object's logs and run-after copies.
#include <vector>

#include "Setup/Setup/State/runRollback.hpp"
#include "Setup/Setup/State/setupObject.hpp"

void CSetupObject::ReplayUninstallLog()
{
  // The rollback closes the log files and takes them away or writes them back: nothing appends
  // to them any more.
  _journalOn = false;
  CStringW folder;
  EnsureTrailingBackslash(folder, _installFolder);
  std::vector<CStringW> runAppCopies;
  for (int i = 0; i < _runApps.GetSize(); ++i) runAppCopies.push_back(folder + _runApps[i]->_destination);
  std::vector<RollbackLog> logs;
  for (int i = 0; i < _logs.GetSize(); ++i) logs.push_back({_logs[i], LogFilePath(_logs[i]->_fileName)});
  RollBackRun(_transaction, _platform, runAppCopies, logs);
}
