// What the native bodies of replacedFileSystem.hpp and fileHolder.hpp offer the tests: a volume
// without second names, and programs running from files as Windows treats them.
#pragma once

#include <string>
#include <vector>

/// Makes AddSecondName answer Unsupported, as on a FAT volume, while `refuse`.
void RefuseSecondNames(bool refuse);
/// A program known as `name` (empty: one the system cannot name) runs from the file at `path`
/// from now on, until EndPrograms (runningProgramPosix.hpp).
void RunProgramFrom(const wchar_t *path, const wchar_t *name);
/// Every program that RunProgramFrom started has ended.
void EndPrograms();
/// The files that DeleteAtRestart was asked to delete at the next restart since the last call,
/// in order; the list is emptied.
std::vector<std::wstring> TakeFilesDeletedAtRestart();
