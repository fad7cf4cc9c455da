// The setup program's hold on the games it installs: one program of a game at a time.
#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/gameLock.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/Texts/localize.hpp"

bool CSetupObject::LockGames()
{
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    unsigned long error = 0;
    GameLockHolder holder = TakeGameLock(_logs[i]->_keyName, GameLockHolder::Setup, &error);
    if (holder == GameLockHolder::None) continue;
    RString game = WideToUtf8(_logs[i]->_keyName);
    if (holder == GameLockHolder::Refused)
      FrameLogError("The lock of %s cannot be taken: %s", game.Data(), WideToUtf8(SystemErrorText(error)).Data());
    else
      FrameLogError("Another program is changing %s", game.Data());
    // Until the holder has said what it is, or when the lock is another user's, either may run.
    const wchar_t *key = holder == GameLockHolder::Uninstall ? L"SETUP_STR_BUSY_REMOVAL"
      : holder == GameLockHolder::Setup                      ? L"SETUP_STR_BUSY_SETUP"
                                                             : L"SETUP_STR_BUSY_UNKNOWN";
    ShowText(Localize(key), MbIconExclamation);
    _result = ResultBusy;
    return false;
  }
  // Under the lock no other run of the game uses its temporary installer folder: the ones that
  // killed runs left go.
  if (_logs.GetSize() > 0) RemoveEarlierInstallerTempFolders(_platform, GProductName);
  return true;
}
