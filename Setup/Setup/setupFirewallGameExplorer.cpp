// Firewall exceptions and the Game Explorer registration. Not built yet: no exception is added
// (silent, as a failing one is), and a Game Explorer registration that the script asks for
// fails the installation as a missing installation library does.
#include "Es/Framework/appFrame.hpp"
#include "Setup/Setup/setupObject.hpp"

void CSetupObject::AddFirewallExceptions()
{
  if (!_firewallApps.empty())
    FrameLogError("%d firewall exceptions are not added: this build cannot add them", static_cast<int>(_firewallApps.size()));
}

void CSetupObject::RegisterWithGameExplorer()
{
  if (_gameExplorerGdf.IsEmpty()) return;
  FrameLogError("The game is not registered with the Game Explorer: this build cannot register it");
  _result = ResultError;
}
