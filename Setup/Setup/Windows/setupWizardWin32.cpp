// The setup wizard. Not built yet: there is no wizard to finish, so the installation ends as
// one whose wizard was not finished.
#include "Setup/Setup/Windows/setupWizard.hpp"

#include "Es/Framework/appFrame.hpp"

bool RunSetupWizard(CSetupObject &)
{
  FrameLogError("The setup wizard is not shown: this build has none");
  return false;
}
