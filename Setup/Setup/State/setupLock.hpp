// SetupLock: the guard of the workers' shared members, and WaitUntil, the wait for a change
// of them that an EventSignal announces.
//
// On Windows the lock is a critical section: the C++ runtime's mutex and condition variable
// (winpthreads) cost about a dozen trips to Wine's server for each item handed to the copy
// worker and back; a critical section waits without one.
#pragma once

#ifndef _WIN32
#include <mutex>
#endif

#include "Es/Threads/eventSignal.hpp"

/// A lock that the owning thread may enter again (a critical section). Meets the standard
/// lockable requirements, for std::lock_guard and std::unique_lock.
class SetupLock
{
public:
  SetupLock();
  ~SetupLock();
  SetupLock(const SetupLock &) = delete;
  SetupLock &operator=(const SetupLock &) = delete;

  void lock();
  bool try_lock();
  void unlock();

private:
#ifdef _WIN32
  /// The CRITICAL_SECTION, kept opaque so that this header needs no <windows.h>.
  alignas(void *) unsigned char _section[sizeof(void *) == 8 ? 40 : 24];
#else
  std::recursive_mutex _mutex;
#endif
};

/// Waits until `condition` holds; `lock` is held (entered once) on entry and on return, and
/// left while waiting for `signal`, which whoever changes what the condition reads signals
/// after the change.
template <class Condition> void WaitUntil(SetupLock &lock, EventSignal &signal, Condition condition)
{
  while (!condition())
  {
    lock.unlock();
    signal.Acquire(true);
    lock.lock();
  }
}
