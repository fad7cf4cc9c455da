// Run-after programs, the result dialog and the finish actions. Not built yet: no run-after
// program runs, the result dialog chooses nothing (as one closed without its button) and no
// finish action is carried out.
#include "Setup/Setup/Steps/setupPostInstall.hpp"

#include "Es/Framework/appFrame.hpp"

int CSetupObject::PollRunAppThread()
{
  if (!_runApps.IsEmpty())
    FrameLogError("%d run-after programs are not run: this build cannot run them", _runApps.GetSize());
  return 1;
}

int CSetupObject::ShowResultDialog()
{
  FrameLogError("The result dialog is not shown: this build has none");
  return 1;
}

bool RunFinishAction(CSetupObject &, int index)
{
  FrameLogError("Finish action %d is not carried out: this build cannot carry it out", index);
  return false;
}
