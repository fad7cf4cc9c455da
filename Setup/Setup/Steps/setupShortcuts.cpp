// Start-menu shortcuts. Not built yet: none is created (silent, as a failing one is).
#include "Es/Framework/appFrame.hpp"
#include "Setup/Setup/State/setupObject.hpp"

void CSetupObject::CreateStartMenuShortcuts()
{
  if (!_startMenuShortcuts.IsEmpty())
    FrameLogError("%d shortcuts are not created: this build cannot create them", _startMenuShortcuts.GetSize());
}
