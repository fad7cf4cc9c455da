// The system calls under replacedFile.hpp: the Windows calls in replacedFileSystemWin32.cpp,
// the native ones (tests, on real files; "\" read as "/") in replacedFileSystemPosix.cpp.
// Paths are full; the Windows body gives a path past MAX_PATH the "\\?\" form, so that a
// companion name a few chars longer than its file's still works.
#pragma once

#include <string>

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
/// stays where it was.
bool RenameReplacing(const wchar_t *from, const wchar_t *to);
/// Deletes the file; false when it stays (in use, missing, access denied).
bool DeleteName(const wchar_t *path);
/// True when a file (not a folder) lies at `path`.
bool IsFile(const wchar_t *path);
/// Has the system delete the file when it next starts; false where it cannot (natively, and
/// without the right to).
bool DeleteAtRestart(const wchar_t *path);
/// Ends this process at once, as the task manager would.
[[noreturn]] void EndProcessNow();
