// Registering the installation with Windows (Add/Remove Programs, application keys, file types,
// registry values). Not built yet: nothing is written (silent, as a failing registration is).
#include "Es/Framework/appFrame.hpp"
#include "Setup/Setup/State/setupObject.hpp"

void CSetupObject::RegisterInstallation()
{
  FrameLogError("The installation is not registered: this build cannot write its registry entries");
}
