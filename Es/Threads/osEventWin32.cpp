// Manual-reset events over the Windows kernel calls.
#include "Es/Threads/osEvent.hpp"

#include <windows.h>

// TRUE makes the event manual-reset, FALSE starts it unsignalled; null comes back on failure.
EventHandle OsEventCreate() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

bool OsEventSet(EventHandle event) { return SetEvent(event) != 0; }

bool OsEventReset(EventHandle event) { return ResetEvent(event) != 0; }

bool OsEventWait(EventHandle event) { return WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0; }

// A zero time-out only polls, and a manual-reset event stays set afterwards.
bool OsEventIsSet(EventHandle event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

void OsEventClose(EventHandle event)
{
  if (event) CloseHandle(event);
}
