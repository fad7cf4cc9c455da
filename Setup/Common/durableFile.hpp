// Files written so that a kill or a power cut leaves each of them whole: a file replaced in one
// step, and bytes appended to a file kept open; and files made new at a name that others can
// write. The system calls are in durableFileWin32.cpp and durableFilePosix.cpp; paths are wide
// and full ("\" separates natively too).
//
// Every signed-in user may change what lies in the install folder, so what lies at a name there
// before an elevated program writes it may be a user's own file (with its owner and access
// list, and the user's handle open on it), a link or junction to any other file, or one more
// name of another file (a hard link). The programs therefore write no file through what lies at
// a name: they make the file new (CreateFreshFile), or append only to a file of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Who may change a file made new.
enum class FreshFileAccess
{
  Inherited,          ///< whoever its folder passes its rights on to
  AdministratorsOnly, ///< the list of an uninstall log (fileAccessList.hpp), given by the call that creates the file
};

/// Creates an empty file at `path`, open for writing (and for renaming through the handle) and
/// shared for reading only. What lies at the name first is deleted: a file's name (a file with
/// other names keeps them and its bytes), a link or junction itself (never what it leads to);
/// a folder, and what will not go (a file read-only or in use), are refused. The file is then created only where no name is, without following a link
/// at the name: one planted in between is refused too. With AdministratorsOnly, the creation
/// itself gives the file the administrators' list, so no moment leaves it writable by others
/// (natively both kinds get the process's permissions). 0 and the system's handle (HANDLE; a
/// descriptor natively) in `handle`, or the system's error code (errno natively).
unsigned long CreateFreshFile(const wchar_t *path, FreshFileAccess access, intptr_t &handle);

/// Writes the `size` bytes at `data` into a file made new at `path` (CreateFreshFile) and
/// closes it, forced to the disc first when `flush`. 0, or the system's error code of the step
/// that failed; the file made is then deleted again.
unsigned long WriteFreshFile(const wchar_t *path, const void *data, size_t size, FreshFileAccess access, bool flush);

/// The file that ReplaceFileDurably writes beside `path` before it takes its place: `path`
/// with ".new" appended. A run killed before the move leaves it; the next run writes it anew.
inline std::wstring ReplacementPath(const wchar_t *path) { return std::wstring(path ? path : L"") + L".new"; }

/// Puts a file holding the `size` bytes at `data` in the place of `path` in one step: written
/// as ReplacementPath(path) made new with `access` (WriteFreshFile: an uninstall log has its
/// list from its first byte), forced to the disc, then moved over `path` (the move itself
/// written through; it replaces a link at `path` itself, never what it leads to). A kill or a
/// power cut at any moment leaves the old file or the new one whole under `path`. Answers 0, or
/// the system's error code of the step that failed (errno natively); the new file is then
/// deleted when it can be, and `path` is untouched.
unsigned long ReplaceFileDurably(const wchar_t *path, const void *data, size_t size, FreshFileAccess access);

/// A file open for appending (a log that grows by one write per line). It is opened once, writes
/// at its end and shares reading only; the destructor closes it. It appends only to a file that
/// the program put in place itself (ReplaceFileDurably): a missing file is not made, and a link
/// or a file with other names at the name is refused.
class CAppendedFile
{
public:
  CAppendedFile() = default;
  ~CAppendedFile() { Close(); }
  CAppendedFile(const CAppendedFile &) = delete;
  CAppendedFile &operator=(const CAppendedFile &) = delete;

  /// Opens the file at `path` for appending (closing what was open); 0 or the system's error
  /// code (one of its own for a link or a file with other names: ERROR_CANT_ACCESS_FILE,
  /// ERROR_TOO_MANY_LINKS; natively ELOOP, EMLINK).
  unsigned long Open(const wchar_t *path);
  /// Appends the `size` bytes at `data` with one write; with `durable`, answers only once they
  /// (and all appended before) are on the disc itself. 0, or the system's error code (a write
  /// that was short, a full disc, a flush refused); the file is then as the system left it, so
  /// a reader meets at most a last line without its end.
  unsigned long Append(const void *data, size_t size, bool durable);
  /// Closes the file; nothing when none is open.
  void Close();
  /// True between a successful Open and Close.
  bool IsOpen() const { return _handle != Closed; }

private:
  static constexpr intptr_t Closed = -1;
  intptr_t _handle = Closed; ///< the system's handle (HANDLE) or descriptor
};
