// SetupLock: the guard of the workers' shared members; SetupWakeUp and WaitUntil: the wait for
// a change of them.
//
// On Windows the lock is a critical section that spins before it sleeps: the C++ runtime's
// mutex and condition variable (winpthreads) cost about a dozen trips to Wine's server for each
// item handed to the copy worker and back; a critical section waits without one. A wake-up
// costs a trip only when the waiter has given up spinning and sleeps.
#pragma once

#include <atomic>
#include <cstdint>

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

/// Tells one thread waiting in WaitUntil that the members it looks at have changed. Its
/// members other than the change count are guarded by the SetupLock that WaitUntil is given.
class SetupWakeUp
{
public:
  SetupWakeUp();
  ~SetupWakeUp();
  SetupWakeUp(const SetupWakeUp &) = delete;
  SetupWakeUp &operator=(const SetupWakeUp &) = delete;

  /// Called with the lock held, after a change the waiter may look for: a waiter that spins
  /// sees it at once, one that sleeps is woken.
  void Notify();

  /// Spins for up to a millisecond until a Notify after `seen` (a value of Changes()); true
  /// when one came.
  bool Spin(uint32_t seen) const;
  /// The count of Notify calls so far.
  uint32_t Changes() const { return _changes.load(); }
  /// Sleeps until the next Notify; `lock` is held (entered once) on entry and on return, and
  /// left while sleeping. A Notify between the caller's last look and this call is not lost.
  void Sleep(SetupLock &lock);

private:
  /// Releases the sleeping thread (the wake event, or natively the flag and condition).
  void Wake();
  /// Blocks until Wake.
  void Block();

  std::atomic<uint32_t> _changes{0}; ///< Notify calls, watched while spinning
  bool _sleeping = false;            ///< a thread sleeps in Sleep (guarded by the lock)
#ifdef _WIN32
  void *_event; ///< auto-reset event that Wake sets
#else
  std::mutex _mutex;
  std::condition_variable _condition;
  bool _woken = false;
#endif
};

/// Waits until `condition` holds; `lock` is held (entered once) on entry and on return, and
/// left while waiting for `wake`, which whoever changes what the condition reads notifies
/// under the lock after the change. One thread at a time waits on a wake-up.
template <class Condition> void WaitUntil(SetupLock &lock, SetupWakeUp &wake, Condition condition)
{
  while (!condition())
  {
    // The other side usually answers within microseconds: spinning for it costs no trip to
    // the system, sleeping costs one to fall asleep and one to be woken.
    uint32_t seen = wake.Changes();
    lock.unlock();
    bool changed = wake.Spin(seen);
    lock.lock();
    if (!changed && !condition()) wake.Sleep(lock);
  }
}
