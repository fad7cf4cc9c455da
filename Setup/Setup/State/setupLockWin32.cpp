// SetupLock on Windows: a critical section; the wake-up's sleep an auto-reset event.
#include "Setup/Setup/State/setupLock.hpp"

#include <windows.h>

namespace
{
CRITICAL_SECTION *Section(unsigned char *storage) { return reinterpret_cast<CRITICAL_SECTION *>(storage); }

/// Spins of a critical section found taken before it sleeps: the copy lock is held for a few
/// instructions at a time, and a sleep costs trips to Wine's server.
constexpr DWORD LockSpinCount = 4000;
} // namespace

SetupLock::SetupLock()
{
  static_assert(sizeof(CRITICAL_SECTION) <= sizeof(_section) && alignof(CRITICAL_SECTION) <= alignof(void *),
    "the storage holds a CRITICAL_SECTION");
  InitializeCriticalSectionAndSpinCount(Section(_section), LockSpinCount);
}

SetupLock::~SetupLock() { DeleteCriticalSection(Section(_section)); }

void SetupLock::lock() { EnterCriticalSection(Section(_section)); }

bool SetupLock::try_lock() { return TryEnterCriticalSection(Section(_section)) != 0; }

void SetupLock::unlock() { LeaveCriticalSection(Section(_section)); }

SetupWakeUp::SetupWakeUp() : _event(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

SetupWakeUp::~SetupWakeUp()
{
  if (_event) CloseHandle(_event);
}

void SetupWakeUp::Wake() { SetEvent(_event); }

void SetupWakeUp::Block() { WaitForSingleObject(_event, INFINITE); }
