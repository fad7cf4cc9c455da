// The native body of a game's lock, for the tests: locks held by this process, and the ones a
// test says another program holds (HoldGameLockElsewhere).
#include "Setup/Common/gameLock.hpp"

#include <iterator>
#include <map>
#include <string>

#include "Setup/Common/gameLockTesting.hpp"

namespace
{
/// Lock name to its holder: None for this process's own locks.
std::map<std::wstring, GameLockHolder> &Locks()
{
  static std::map<std::wstring, GameLockHolder> locks;
  return locks;
}
} // namespace

GameLockHolder TakeGameLock(const CStringW &keyName, GameLockHolder, unsigned long *error)
{
  auto inserted = Locks().emplace(GameLockName(keyName).Str(), GameLockHolder::None);
  // As Windows answers a lock of another user's that this one may not open.
  constexpr unsigned long AccessDenied = 5;
  if (inserted.first->second == GameLockHolder::Refused && error) *error = AccessDenied;
  return inserted.first->second;
}

void ReleaseGameLocks()
{
  for (auto lock = Locks().begin(); lock != Locks().end();)
    lock = lock->second == GameLockHolder::None ? Locks().erase(lock) : std::next(lock);
}

void HoldGameLockElsewhere(const CStringW &keyName, GameLockHolder holder)
{
  if (holder == GameLockHolder::None)
    Locks().erase(GameLockName(keyName).Str());
  else
    Locks()[GameLockName(keyName).Str()] = holder;
}
