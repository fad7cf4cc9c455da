// The files and folders of the copy worker: destination files, plain sources read through
// zlib, folder creation and the current folder (C runtime calls; wide paths on Windows).
//
// This is the copy road's one link-time seam to the operating system, beside ISetupPlatform:
// the copy worker runs on its own thread and reaches files only through these calls, whose
// bodies are copyFilesWin32.cpp (the program) and copyFilesPosix.cpp (native builds and tests,
// on real files).
#pragma once

#include <cstdint>
#include <cstdio>
#include <zlib.h>

#include "Setup/WinApp/cStringW.hpp"

/// Longest path the copy worker's folder creation accepts (MAX_PATH, terminator included).
constexpr int CopyMaxPath = 260;
/// Longest folder path Windows makes without "\\?\" (terminator included): MAX_PATH less room
/// for an 8.3 name. Windows refuses longer ones (Wine does not): the folder page keeps them out.
constexpr int CopyMaxFolderPath = 248;
/// Bytes the copy worker reads and writes per block; the CRC is computed on the block written.
constexpr int CopyBlockBytes = 262144;

/// How renaming a file ended.
enum class RenameResult
{
  Done,   ///< the file has its new name
  Taken,  ///< without replacing: a file has the new name already
  Failed, ///< the file stays where it was (access denied, a full disc...)
  InUse,  ///< replacing: the file there is in use (a program runs from it), the file stays
};

/// The file a copy writes: created or truncated, written in the worker's blocks (no buffer of
/// its own) and closed. Every failed call keeps the system's reason for the message that
/// names the file: a full disc must say so.
class DestinationFile
{
public:
  DestinationFile() = default;
  /// Closes the file when still open.
  ~DestinationFile();
  DestinationFile(const DestinationFile &) = delete;
  DestinationFile &operator=(const DestinationFile &) = delete;

  /// Opens `path` as a new binary file for writing, made new (CreateFreshFile: what lay at the
  /// name goes, a link itself, never what it leads to), with the administrators' list from its
  /// creation when `administratorsOnly`; false when it cannot be made.
  bool Open(const CStringW &path, bool administratorsOnly = false);
  /// Writes all `size` bytes; false when the file took fewer (a full disc, a device error).
  bool Write(const void *bytes, size_t size);
  /// Has the system write the file's data to the disc itself; false when it could not.
  bool Flush();
  /// Closes the file; false when the system reported a failure (data not written after all).
  bool Close();
  /// True from a successful Open until the file is closed.
  bool IsOpen() const { return _file != -1; }
  /// Gives the open file the name `to` in its folder (replacing a file there when `replace`)
  /// and closes it: one call, where a rename by path opens the file again. Taken, InUse or
  /// Failed with the reason kept (access denied), leave the file open under its name; Failed
  /// also when the close failed after the rename.
  RenameResult CloseAs(const CStringW &to, bool replace);
  /// The system's text for the last failed call (SystemErrorText); empty when none failed or
  /// the system gave no reason.
  const CStringW &Reason() const { return _reason; }

private:
  /// Keeps the system's text for the error of the call that just failed.
  void KeepReason();

  intptr_t _file = -1; ///< the open file (a handle on Windows, a descriptor natively); -1 when closed
  CStringW _path;      ///< the open file's path
  CStringW _reason;    ///< see Reason
};

/// Deletes the file; false when it stays (in use, or missing).
bool DeleteCopyFile(const CStringW &path);
/// Makes `path` the process's current folder (the test that a folder exists, with that side
/// effect); false when it is no folder that can be entered.
bool EnterFolder(const CStringW &path);
/// True when the file can be opened for reading (it is closed again at once).
bool FileOpensForRead(const CStringW &path);
/// True when `path` (absolute, without a trailing separator) is the process's current folder,
/// which therefore exists: Windows lets no one remove a process's current folder. Costs no
/// system call on Windows, where entering a folder costs several.
bool IsCurrentFolder(const CStringW &path);
/// Creates the folder; 0 when created, else the C runtime's error number (EEXIST, ENOENT...).
int MakeFolder(const CStringW &path);
/// `path` made absolute by the C runtime's full-path conversion; empty when that fails or the
/// result does not fit CopyMaxPath.
CStringW AbsolutePath(const CStringW &path);
/// Opens a bank volume's file (narrow path in UTF-8) for reading in the caller's
/// blocks, without a buffer of the C runtime; null when it cannot be opened.
FILE *OpenVolumeFile(const char *path);
/// Moves `file` to `offset` (64-bit: volumes appended to a module may lie beyond 2 GB); false
/// when that fails.
bool SeekVolumeFile(FILE *file, uint64_t offset);
/// Opens a plain source (narrow path in UTF-8) with zlib's gzip file reader (mode
/// "rb"), which passes uncompressed files through unchanged; null when it cannot be opened.
gzFile OpenGzipSource(const char *path);
