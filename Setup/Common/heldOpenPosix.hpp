// Natively only: whether this process holds a file open. Windows refuses to delete a file that
// is open without delete sharing (the copy's temporary files, the logs); POSIX unlinks it and
// the open file lives on. The native file bodies ask this before a deletion so that the native
// tests meet the refusal that Windows gives.
#pragma once

/// True when one of this process's open descriptors is the file at `path` (a path of this
/// machine; links followed). False when the file is not there or this system cannot list the
/// descriptors (no /proc/self/fd).
bool HeldOpenHere(const char *path);
