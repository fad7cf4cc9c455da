// The system calls under replacedFile.hpp: the Windows calls in replacedFileSystemWin32.cpp,
// the native ones (tests, on real files; "\" read as "/") in replacedFileSystemPosix.cpp.
// Paths are full; the Windows body gives a path past MAX_PATH the "\\?\" form, so that a
// companion name a few chars longer than its file's still works.
#pragma once

#include <string>

#include "Setup/Common/replacedFile.hpp"

/// How giving a file a second name ended.
enum class SecondNameResult
{
  Done,        ///< `to` names the file of `from` too
  Taken,       ///< something has the name `to` already
  Unsupported, ///< the volume keeps one name per file (FAT)
  Failed,      ///< neither (no file at `from`, access denied...)
};

/// True when no other program holds the file at `path` so that it cannot be replaced (on
/// Windows: it opens for deletion); false, with the system's text in `reason`, when one does or
/// there is a folder. Asked before a second name is made that such a program would then hold
/// too.
bool OpensForReplacing(const wchar_t *path, std::wstring &reason);
/// Gives the file `from` the second name `to` (a hard link); `reason` gets the system's text
/// when it Failed.
SecondNameResult AddSecondName(const wchar_t *from, const wchar_t *to, std::wstring &reason);
/// Copies the file `from` to the new file `to` (replacing one there) and flushes it to the
/// disc; false, with the system's text in `reason`, when it could not.
bool CopyWholeFile(const wchar_t *from, const wchar_t *to, std::wstring &reason);
/// Renames the file `from` to `to` in the same folder, replacing a file there; false when it
/// stays where it was (Windows replaces no file that a program runs from, but renames it).
bool RenameReplacing(const wchar_t *from, const wchar_t *to);
/// Deletes the file; false when it stays (in use, a program running from it, missing, access
/// denied).
bool DeleteName(const wchar_t *path);
/// True when a file (not a folder) lies at `path`.
bool IsFile(const wchar_t *path);
/// True when `a` and `b` name one file (one is a second name of the other).
bool SameFile(const wchar_t *a, const wchar_t *b);
/// The file's attributes (read-only, hidden...: GetFileAttributes on Windows, the mode's
/// permissions natively); UnknownAttributes when they cannot be read.
unsigned long ReadAttributes(const wchar_t *path);
/// Gives the file the attributes that ReadAttributes read from it (UnknownAttributes: none).
void WriteAttributes(const wchar_t *path, unsigned long attributes);
/// Has the system delete the file when it next starts; false where it cannot (natively, and
/// without the right to).
bool DeleteAtRestart(const wchar_t *path);
/// Ends this process at once, as the task manager would.
[[noreturn]] void EndProcessNow();
