// Files written so that a kill or a power cut leaves each of them whole: a file replaced in one
// step, and bytes appended to a file kept open. The system calls are in durableFileWin32.cpp
// and durableFilePosix.cpp; paths are wide and full ("\" separates natively too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

/// The file that ReplaceFileDurably writes beside `path` before it takes its place: `path`
/// with ".new" appended. A run killed before the move leaves it; the next run writes it anew.
inline std::wstring ReplacementPath(const wchar_t *path) { return std::wstring(path ? path : L"") + L".new"; }

/// Puts a file holding the `size` bytes at `data` in the place of `path` in one step: written
/// as ReplacementPath(path), forced to the disc, then moved over `path` (the move itself
/// written through). A kill or a power cut at any moment leaves the old file or the new one
/// whole under `path`. Answers 0, or the system's error code of the step that failed (errno
/// natively); the new file is then deleted when it can be, and `path` is untouched.
/// `beforeMove`, when given, is called with the new file's path once it is on the disc and
/// before it takes the name (an uninstall log gets its access list there, so that the name never
/// holds it without one).
unsigned long ReplaceFileDurably(const wchar_t *path, const void *data, size_t size,
  const std::function<void(const wchar_t *fresh)> &beforeMove = {});

/// A file open for appending (a log that grows by one write per line). It is opened once,
/// created when missing, writes at its end and shares reading only; the destructor closes it.
class CAppendedFile
{
public:
  CAppendedFile() = default;
  ~CAppendedFile() { Close(); }
  CAppendedFile(const CAppendedFile &) = delete;
  CAppendedFile &operator=(const CAppendedFile &) = delete;

  /// Opens `path` for appending (closing what was open); 0 or the system's error code.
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
