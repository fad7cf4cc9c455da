// Firewall exceptions and the Game Explorer registration. Not built yet: no exception is added
// (silent, as a failing one is), and a Game Explorer registration that the script asks for
// fails the installation as a missing installation library does.
#include "Es/Framework/appFrame.hpp"
#include "Setup/Setup/State/setupObject.hpp"

void CSetupObject::AddFirewallExceptions()
{
  int count = static_cast<int>(_firewallApps.size());
  if (count > 0) FrameLogError("%d firewall exceptions are not added: this build cannot add them", count);
}

void CSetupObject::RegisterWithGameExplorer()
{
  if (_gameExplorerGdf.IsEmpty()) return;
  FrameLogError("The game is not registered with the Game Explorer: this build cannot register it");
  _result = ResultError;
}
