// Manual-reset event handles: Windows events in the win32 build, a small stand-in natively.
#pragma once

/// A manual-reset event. On Windows this is the kernel HANDLE itself, so callers may pass it to
/// any Windows wait function; natively it points at a stand-in object.
typedef void *EventHandle;

/// A new manual-reset event, not signalled, without a name; null when none can be made.
EventHandle OsEventCreate();
/// Signals the event; false when the handle is not valid.
bool OsEventSet(EventHandle event);
/// Clears the event; false when the handle is not valid.
bool OsEventReset(EventHandle event);
/// Waits without a time-out until the event is signalled; false when the wait failed.
bool OsEventWait(EventHandle event);
/// True when the event is signalled now (a wait with no time-out).
bool OsEventIsSet(EventHandle event);
/// Closes the handle; null does nothing.
void OsEventClose(EventHandle event);
