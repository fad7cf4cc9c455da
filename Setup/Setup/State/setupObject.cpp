// CSetupObject: construction and destruction, and the joins of the run-after worker.
#include "Setup/Setup/State/setupObject.hpp"

#include <mutex>

#include "Setup/Setup/Formats/scriptText.hpp"

CSetupObject::CSetupObject(ISetupPlatform &platform) : _platform(platform) {}

CSetupObject::~CSetupObject()
{
  // The copy worker's thread ends before anything it reads goes (the transaction, whose lock it
  // shares).
  _copier.reset();
  StopRunAppThread();
  // The items go before the members that they point at (discs).
  _fileItems.RemoveAll();
  _startMenuShortcuts.RemoveAll();
  _desktopShortcuts.RemoveAll();
  _sendToShortcuts.RemoveAll();
  _runApps.RemoveAll();
  _pictures.RemoveAll();
  _logs.RemoveAll();
  _currentDisc = nullptr;
  _discs.RemoveAll();
  _crcList.RemoveAll();
  _crcIndex.Clear();
}

void CSetupObject::JoinRunAppThread()
{
  // The worker has no stop request: joining waits for its programs to end. A worker that has
  // ended is joined as well, so that its thread never outlives the object.
  if (_runAppThread.joinable()) _runAppThread.join();
}

void CSetupObject::StopRunAppThread()
{
  {
    std::lock_guard<SetupLock> guard(_runAppLock);
    _runAppStop = true;
  }
  // Never under the lock: the worker takes it when it ends.
  JoinRunAppThread();
}

bool CSetupObject::SplitAtColon(const CStringW &text, CStringW &head, CStringW &tail) const
{
  return ::SplitAtColon(text, head, tail);
}

CStringW CSetupObject::AppendFolderName(const CStringW &folder) const
{
  CStringW result;
  EnsureTrailingBackslash(result, folder);
  return result + _jText;
}

bool CSetupObject::IsSilentRun()
{
  // "forceinstall silent": the value 2 of the setting.
  constexpr int32_t ForceInstallSilent = 2;
  return _forceInstall == ForceInstallSilent && !_appKeys.empty() && _platform.RegistryKeyExists(HkeyLocalMachine, _appKeys[0]);
}
