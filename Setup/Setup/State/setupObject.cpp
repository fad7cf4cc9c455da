// CSetupObject: construction and destruction, and the locks and joins of its two workers.
#include "Setup/Setup/State/setupObject.hpp"

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Setup/Formats/scriptText.hpp"

CSetupObject::CSetupObject(ISetupPlatform &platform) : _platform(platform) {}

CSetupObject::~CSetupObject()
{
  StopCopyThread();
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

bool CSetupObject::IsCopyRunning()
{
  std::lock_guard<SetupLock> guard(_copyLock);
  return _copyRunning != 0;
}

bool CSetupObject::CopyStepWaits()
{
  std::lock_guard<SetupLock> guard(_copyLock);
  return _copyRunning && (_copyNext || _copyWaitsForEnd);
}

void CSetupObject::WaitForCopyStep()
{
  std::lock_guard<SetupLock> guard(_copyLock);
  WaitUntil(_copyLock, _copyEndWakeUp, [this] { return !(_copyRunning && (_copyNext || _copyWaitsForEnd)); });
}

bool CSetupObject::CopiesTo(const CStringW &destination)
{
  std::lock_guard<SetupLock> guard(_copyLock);
  return _copyRunning && SamePath(_copyItem.destination, destination);
}

void CSetupObject::StopCopyThread()
{
  {
    std::lock_guard<SetupLock> guard(_copyLock);
    if (_copyRunning) _copyStop = 1;
    _copyQuit = true;
    _copyPostedWakeUp.Notify();
  }
  // Never under the lock: the worker takes it to publish its progress.
  if (_copyThread.joinable()) _copyThread.join();
  std::lock_guard<SetupLock> guard(_copyLock);
  _copyQuit = false;
  // An item handed over behind the last is never copied: its line names a file this run did
  // not put in place, which the rollback leaves as it is.
  _copyNext.reset();
  _copyWaitsForEnd = false;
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
