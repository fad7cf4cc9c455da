// Native stand-in for manual-reset events: a flag under a mutex with a condition variable.
#include "Es/Threads/osEvent.hpp"

#include <condition_variable>
#include <mutex>
#include <new>

namespace
{
// The object an EventHandle points at natively; OsEventCreate makes it and OsEventClose deletes
// it.
struct StandInEvent
{
  std::mutex lock;
  std::condition_variable changed;
  // Stays true until OsEventReset, so every wait meanwhile returns at once (manual reset).
  bool signalled = false;
};

StandInEvent *EventOf(EventHandle event) { return static_cast<StandInEvent *>(event); }
} // namespace

// The nothrow form gives null when allocation fails, the same answer the Windows build gives.
EventHandle OsEventCreate() { return new (std::nothrow) StandInEvent; }

bool OsEventSet(EventHandle event)
{
  if (!event) return false;
  StandInEvent *e = EventOf(event);
  {
    std::lock_guard<std::mutex> guard(e->lock);
    e->signalled = true;
  }
  // Notified after the guard is released; notify_all because a manual-reset signal releases every
  // waiter.
  e->changed.notify_all();
  return true;
}

bool OsEventReset(EventHandle event)
{
  if (!event) return false;
  StandInEvent *e = EventOf(event);
  std::lock_guard<std::mutex> guard(e->lock);
  e->signalled = false;
  return true;
}

bool OsEventWait(EventHandle event)
{
  if (!event) return false;
  StandInEvent *e = EventOf(event);
  std::unique_lock<std::mutex> guard(e->lock);
  // The predicate is checked under the lock, so an event already set returns at once and spurious
  // wakeups wait again.
  e->changed.wait(guard, [e] { return e->signalled; });
  return true;
}

bool OsEventIsSet(EventHandle event)
{
  if (!event) return false;
  StandInEvent *e = EventOf(event);
  std::lock_guard<std::mutex> guard(e->lock);
  return e->signalled;
}

void OsEventClose(EventHandle event) { delete EventOf(event); }
