// EventSignal: spin on the flag, then block on the event.
#include "Es/Threads/eventSignal.hpp"

#include "Es/Threads/atomicInt.hpp"

EventSignal::EventSignal(bool withEvent) : _event(withEvent ? OsEventCreate() : nullptr), _signalled(0) {}

EventSignal::~EventSignal() { OsEventClose(_event); }

bool EventSignal::Wait() { return _event && OsEventWait(_event); }

void EventSignal::Set()
{
  if (_event) OsEventSet(_event);
}

void EventSignal::Reset()
{
  if (_event) OsEventReset(_event);
}

bool EventSignal::Signal()
{
  _signalled.store(1);
  return _event ? OsEventSet(_event) : true;
}

bool EventSignal::TryAcquire()
{
  if (_signalled.load() == 0) return false;
  int32_t expected = 1;
  if (!_signalled.compare_exchange_strong(expected, 0)) return false;
  // A Signal between the exchange and the reset must not be lost: its SetEvent may have come
  // before our ResetEvent, so the event is raised again when the flag is up again.
  Reset();
  if (_signalled.load() != 0) Set();
  return true;
}

bool EventSignal::Acquire(bool wait)
{
  for (int i = 0; i < SpinCount; ++i)
  {
    if (TryAcquire()) return true;
    CpuPause();
  }
  if (!wait) return false;
  for (;;)
  {
    if (!Wait()) return false;
    if (TryAcquire()) return true;
    // The event was left set by a Signal whose flag another acquisition already took: clear it
    // (unless a new signal came meanwhile) and wait for a real one.
    Reset();
    if (_signalled.load() != 0) Set();
  }
}
