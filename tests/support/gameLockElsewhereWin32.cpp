// Another program's hold on a game's lock, for the Windows tests: a thread of its own takes
// the lock's mutex (a mutex belongs to the thread that waited for it) and makes the object
// that names the holder, as a second setup or uninstall program would (none for Unknown: it
// has not said yet). A lock the system refuses (Refused) is its name taken by an event, which
// no mutex can open.
#include <windows.h>

#include <map>
#include <string>

#include "Setup/Common/gameLockTesting.hpp"

namespace
{
/// One hold: the thread that owns the mutex and the event that lets it go.
struct Hold
{
  HANDLE thread;
  HANDLE release;
};

/// What the holding thread is given.
struct HoldStart
{
  std::wstring mutexName, holderName;
  HANDLE ready, release;
};

std::map<std::wstring, Hold> &Holds()
{
  static std::map<std::wstring, Hold> holds;
  return holds;
}

DWORD WINAPI HoldLock(void *argument)
{
  const HoldStart &start = *static_cast<HoldStart *>(argument);
  HANDLE mutex = nullptr, holder = nullptr;
  if (start.holderName.empty())
    holder = CreateEventW(nullptr, TRUE, FALSE, start.mutexName.c_str());
  else
  {
    mutex = CreateMutexW(nullptr, FALSE, start.mutexName.c_str());
    if (mutex) WaitForSingleObject(mutex, 0);
    if (start.holderName != L"-") holder = CreateEventW(nullptr, TRUE, FALSE, start.holderName.c_str());
  }
  HANDLE release = start.release;
  SetEvent(start.ready);
  WaitForSingleObject(release, INFINITE);
  if (holder) CloseHandle(holder);
  if (mutex)
  {
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
  return 0;
}
} // namespace

void HoldGameLockElsewhere(const CStringW &keyName, GameLockHolder holder)
{
  std::wstring name = GameLockName(keyName).Str();
  auto held = Holds().find(name);
  if (held != Holds().end())
  {
    SetEvent(held->second.release);
    WaitForSingleObject(held->second.thread, INFINITE);
    CloseHandle(held->second.thread);
    CloseHandle(held->second.release);
    Holds().erase(held);
  }
  if (holder == GameLockHolder::None)
  {
    ReleaseGameLocks();
    return;
  }
  // The holder's object: none yet (Unknown, "-"), or the lock's name taken (Refused, empty).
  std::wstring holderName = holder == GameLockHolder::Refused ? std::wstring()
    : holder == GameLockHolder::Unknown                      ? std::wstring(L"-")
                                                             : L"Global\\" + GameLockHolderName(keyName, holder).Str();
  HoldStart start{L"Global\\" + name, holderName, CreateEventW(nullptr, TRUE, FALSE, nullptr),
    CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HANDLE thread = CreateThread(nullptr, 0, HoldLock, &start, 0, nullptr);
  WaitForSingleObject(start.ready, INFINITE);
  CloseHandle(start.ready);
  Holds()[name] = Hold{thread, start.release};
}
