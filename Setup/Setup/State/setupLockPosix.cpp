// SetupLock natively: the standard library's recursive mutex.
#include "Setup/Setup/State/setupLock.hpp"

SetupLock::SetupLock() = default;

SetupLock::~SetupLock() = default;

void SetupLock::lock() { _mutex.lock(); }

bool SetupLock::try_lock() { return _mutex.try_lock(); }

void SetupLock::unlock() { _mutex.unlock(); }
