// SetupLock natively: the standard library's recursive mutex; the wake-up's sleep a flag under
// a condition variable.
#include "Setup/Setup/State/setupLock.hpp"

SetupLock::SetupLock() = default;

SetupLock::~SetupLock() = default;

void SetupLock::lock() { _mutex.lock(); }

bool SetupLock::try_lock() { return _mutex.try_lock(); }

void SetupLock::unlock() { _mutex.unlock(); }

SetupWakeUp::SetupWakeUp() = default;

SetupWakeUp::~SetupWakeUp() = default;

void SetupWakeUp::Wake()
{
  std::lock_guard<std::mutex> guard(_mutex);
  _woken = true;
  _condition.notify_one();
}

void SetupWakeUp::Block()
{
  std::unique_lock<std::mutex> guard(_mutex);
  _condition.wait(guard, [this] { return _woken; });
  _woken = false;
}
