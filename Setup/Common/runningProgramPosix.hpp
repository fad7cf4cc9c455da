// Natively only: a stub of Windows' rule for the file a program runs from. Windows lets such a
// file be renamed and given a second name, but deletes none of its names and replaces it by no
// rename over it; POSIX knows no such rule. The native file bodies ask this before a deletion
// or a rename over a file, so that the native tests meet the refusal that Windows gives; the
// tests say which file runs (replacedFileTesting.hpp).
#pragma once

/// True when the stub has a program running from the file at `path` (a path of this machine,
/// under any of the file's names).
bool ProgramRunsFrom(const char *path);
