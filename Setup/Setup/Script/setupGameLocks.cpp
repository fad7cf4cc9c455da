// The setup program's hold on the games it installs: one program of a game at a time.
#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/gameLock.hpp"
#include "Setup/Common/installerRunRecord.hpp"
#include "Setup/Common/uninstallLog.hpp"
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
  if (_logs.GetSize() == 0) return true;
  _gamesLocked = true;
  RecordInstallerRun(nullptr);
  // A run folder whose record names these games and no others was left by a run that held
  // their locks, which this run holds now: it ended, however.
  CStringW temp = _platform.TempFolder();
  CStringW own = GetInstallerTempFolder(_platform, GProductName).Mid(temp.GetLength());
  RemoveKilledInstallerRuns(_platform.Removal(), temp, own,
    [this](const CStringW &path, std::string &bytes) { return _platform.ReadWholeFile(path, bytes); },
    [this](const CStringW &key) {
      for (int i = 0; i < _logs.GetSize(); ++i)
        if (GameLockName(_logs[i]->_keyName) == GameLockName(key)) return true;
      return false;
    });
  return true;
}
