// SetupLock and SetupSignal natively: the standard library's recursive mutex and a flag under
// a condition variable.
#include "Setup/Setup/State/setupLock.hpp"

SetupLock::SetupLock() = default;

SetupLock::~SetupLock() = default;

void SetupLock::lock() { _mutex.lock(); }

bool SetupLock::try_lock() { return _mutex.try_lock(); }

void SetupLock::unlock() { _mutex.unlock(); }

SetupSignal::SetupSignal() = default;

SetupSignal::~SetupSignal() = default;

void SetupSignal::Set()
{
  {
    std::lock_guard<std::mutex> guard(_mutex);
    _set = true;
  }
  _changed.notify_one();
}

void SetupSignal::Wait()
{
  std::unique_lock<std::mutex> lock(_mutex);
  _changed.wait(lock, [this] { return _set; });
  _set = false;
}
