// The Windows body of a game's lock: a named mutex, and a named event that says who holds it.
#include "Setup/Common/gameLock.hpp"

#include <windows.h>

#include <map>
#include <string>
#include <utility>

namespace
{
/// The system's namespace of objects seen from every session.
const wchar_t GlobalNames[] = L"Global\\";

/// The locks this process holds: the lock's name to its mutex and the holder's event.
std::map<std::wstring, std::pair<HANDLE, HANDLE>> &HeldLocks()
{
  static std::map<std::wstring, std::pair<HANDLE, HANDLE>> held;
  return held;
}

/// True when the object of `name` exists (an event of that name opens).
bool Exists(const std::wstring &name)
{
  HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
  if (!event) return false;
  CloseHandle(event);
  return true;
}
} // namespace

GameLockHolder TakeGameLock(const CStringW &keyName, GameLockHolder holder, unsigned long *error)
{
  // Global: a setup program started in another session of the same machine counts too.
  std::wstring name = std::wstring(GlobalNames) + GameLockName(keyName).Str();
  if (HeldLocks().count(name)) return GameLockHolder::None;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!mutex)
  {
    if (error) *error = GetLastError();
    return GameLockHolder::Refused;
  }
  // A mutex abandoned by a killed holder is the caller's now.
  DWORD wait = WaitForSingleObject(mutex, 0);
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED)
  {
    CloseHandle(mutex);
    for (GameLockHolder other : {GameLockHolder::Setup, GameLockHolder::Uninstall})
      if (Exists(GlobalNames + GameLockHolderName(keyName, other).Str())) return other;
    return GameLockHolder::Unknown;
  }
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, (GlobalNames + GameLockHolderName(keyName, holder).Str()).c_str());
  HeldLocks()[name] = {mutex, event};
  return GameLockHolder::None;
}

void ReleaseGameLocks()
{
  for (auto &lock : HeldLocks())
  {
    if (lock.second.second) CloseHandle(lock.second.second);
    ReleaseMutex(lock.second.first);
    CloseHandle(lock.second.first);
  }
  HeldLocks().clear();
}
