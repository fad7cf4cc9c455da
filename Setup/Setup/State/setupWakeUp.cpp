// SetupWakeUp: spin on the change count, then sleep until notified.
#include "Setup/Setup/State/setupLock.hpp"

#include "Es/Threads/atomicInt.hpp"

namespace
{
/// Pauses a waiter spins before it sleeps: longer than a hand-over between the step machine
/// and the copy worker takes, short against the copy of a file.
constexpr int SpinPauses = 4000;
} // namespace

void SetupWakeUp::Notify()
{
  _changes.fetch_add(1);
  if (!_sleeping) return;
  _sleeping = false;
  Wake();
}

bool SetupWakeUp::Spin(uint32_t seen) const
{
  for (int i = 0; i < SpinPauses; ++i)
  {
    if (_changes.load() != seen) return true;
    CpuPause();
  }
  return false;
}

void SetupWakeUp::Sleep(SetupLock &lock)
{
  // Marked under the lock: a Notify after this sees the sleeper and wakes it, even before it
  // blocks (the event stays set until then).
  _sleeping = true;
  lock.unlock();
  Block();
  lock.lock();
}
