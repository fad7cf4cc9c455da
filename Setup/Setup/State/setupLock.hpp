// SetupLock and SetupSignal: the guard of the workers' shared members and the wake-up the copy
// worker and the step machine hand each item over with.
//
// On Windows they are a critical section and an auto-reset event. The C++ runtime's mutex and
// condition variable (winpthreads) cost about a dozen trips to Wine's server for each item
// handed over; a critical section waits without one, an event costs one to set and one to wait.
#pragma once

#ifndef _WIN32
#include <condition_variable>
#include <mutex>
#endif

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

/// A wake-up for one waiting thread: Set wakes the thread that waits in Wait, or the next one
/// that calls it when none waits yet; several Sets before a Wait wake it once. Waiters check
/// their condition again after waking (see WaitUntil).
class SetupSignal
{
public:
  SetupSignal();
  ~SetupSignal();
  SetupSignal(const SetupSignal &) = delete;
  SetupSignal &operator=(const SetupSignal &) = delete;

  void Set();
  void Wait();

private:
#ifdef _WIN32
  void *_event; ///< auto-reset event
#else
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _set = false;
#endif
};

/// Waits until `condition` holds; `lock` is held (entered once) on entry and on return, and
/// left while waiting for `signal`, which whoever changes what the condition reads sets after
/// the change.
template <class Condition> void WaitUntil(SetupLock &lock, SetupSignal &signal, Condition condition)
{
  while (!condition())
  {
    lock.unlock();
    signal.Wait();
    lock.lock();
  }
}
