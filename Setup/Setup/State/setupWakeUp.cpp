// SetupWakeUp: spin on the change count, then sleep until notified.
#include "Setup/Setup/State/setupLock.hpp"

#include <chrono>
#include <thread>

#include "Es/Threads/atomicInt.hpp"

namespace
{
/// How long a waiter spins before it sleeps: longer than the step machine takes between two
/// items and than the copy of a small file under Wine, short against the copy of a big one.
constexpr std::chrono::microseconds SpinTime(1000);
/// Pauses between two looks at the clock, each followed by a yield, so that a spinning thread
/// leaves the processor to any other that is ready to run on it.
constexpr int PausesPerYield = 32;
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
  auto end = std::chrono::steady_clock::now() + SpinTime;
  do
  {
    for (int i = 0; i < PausesPerYield; ++i)
    {
      if (_changes.load() != seen) return true;
      CpuPause();
    }
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < end);
  return _changes.load() != seen;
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
