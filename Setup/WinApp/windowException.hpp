// An exception thrown inside a window procedure, carried past the system's frames to the code
// that ran the modal loop.
#pragma once

/// An exception must not unwind through the system's own frames (the dispatch of a message,
/// the dialog manager): a window procedure catches it, keeps it here and ends its modal loop;
/// the function that ran the loop rethrows it once the loop has ended. One thread (the one
/// that owns the windows) uses these.
/// Keeps the exception being handled (the first one kept wins); call only inside a catch block.
void KeepWindowException();
/// True while a kept exception waits to be rethrown.
bool WindowExceptionPending();
/// Rethrows the kept exception and forgets it; nothing when none is kept.
void RethrowWindowException();
