// The setup program's hold on the games it installs: one program of a game at a time.
#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/gameLock.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/Texts/localize.hpp"

bool CSetupObject::LockGames()
{
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    GameLockHolder holder = TakeGameLock(_logs[i]->_keyName, GameLockHolder::Setup);
    if (holder == GameLockHolder::None) continue;
    FrameLogError("Another program is changing %s", WideToUtf8(_logs[i]->_keyName).Data());
    ShowText(Localize(holder == GameLockHolder::Uninstall ? L"SETUP_STR_BUSY_REMOVAL" : L"SETUP_STR_BUSY_SETUP"),
      MbIconExclamation);
    _result = ResultBusy;
    return false;
  }
  // Under the lock no other run of the game uses its temporary installer folder: the ones that
  // killed runs left go.
  if (_logs.GetSize() > 0) RemoveEarlierInstallerTempFolders(_platform, GProductName);
  return true;
}
