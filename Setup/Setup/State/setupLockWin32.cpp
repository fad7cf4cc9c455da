// SetupLock on Windows: a critical section.
#include "Setup/Setup/State/setupLock.hpp"

#include <windows.h>

namespace
{
CRITICAL_SECTION *Section(unsigned char *storage) { return reinterpret_cast<CRITICAL_SECTION *>(storage); }
} // namespace

SetupLock::SetupLock()
{
  static_assert(sizeof(CRITICAL_SECTION) <= sizeof(_section) && alignof(CRITICAL_SECTION) <= alignof(void *),
    "the storage holds a CRITICAL_SECTION");
  InitializeCriticalSection(Section(_section));
}

SetupLock::~SetupLock() { DeleteCriticalSection(Section(_section)); }

void SetupLock::lock() { EnterCriticalSection(Section(_section)); }

bool SetupLock::try_lock() { return TryEnterCriticalSection(Section(_section)) != 0; }

void SetupLock::unlock() { LeaveCriticalSection(Section(_section)); }
