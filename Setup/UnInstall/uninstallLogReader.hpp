// Reading an uninstall log into the uninstall program: the application name, the entries, and
// what is damaged in it.
#pragma once

#include <string>
#include <vector>

#include "Setup/Common/logLines.hpp"
#include "Setup/UnInstall/uninstallPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// UTF-8 bytes of the application name that are read (the rest is cut). Entries are read whole,
/// up to the format's MaxLogLineBytes: the setup program writes paths of up to 259 chars and
/// longer registry and condition texts, and a cut path could name another file, folder or key.
constexpr int MaxAppNameBytes = 255;

/// What a log's text says about its own state. A finished log, and every log that a setup
/// program killed at any moment leaves, ends with a whole line and lists its own file (an F
/// line): a log without either lost its end, and what the lost lines named is not removed. A
/// finished log also ends with its closing record, which must match its lines.
struct UninstallLogDamage
{
  bool tooLarge = false;    ///< larger than MaxLogFileBytes: nothing of it was read
  bool noName = false;      ///< no line end at all, or a first line that is no name
  bool cutLine = false;     ///< the last line lacks its end
  size_t droppedLines = 0;  ///< lines left out: a NUL byte in them, or too long
  size_t unparsedLines = 0; ///< lines that are no entry (no kind letter and ":", empty)
  bool recordMismatch = false; ///< the closing record does not match the lines it covers
  bool noOwnLine = false;   ///< no F line names the log's own file
  bool noEntries = false;   ///< not one entry is left

  /// Nothing in the log can be trusted: too large, no name, or nothing to remove.
  bool Untrusted() const { return tooLarge || noName || noEntries; }
  /// Anything is damaged.
  bool Any() const
  {
    return tooLarge || noName || cutLine || droppedLines != 0 || unparsedLines != 0 || recordMismatch || noOwnLine ||
      noEntries;
  }
};

/// A log file read and checked.
struct UninstallLogFile
{
  std::string nameLine;              ///< the first line as written (UTF-8); empty when noName
  CStringW appName;                  ///< nameLine decoded, cut to MaxAppNameBytes and MaxAppNameLength
  LogEntries entries;                ///< the entries in file order, in the file's bytes (each decoded when taken)
  CStringW ownPath;                  ///< the log's path as its own F line spells it; empty without one
  bool finished = false;             ///< its closing record matches: the installation that wrote it ended
  UninstallLogDamage damage;
};

/// Reads and checks the log at `path` (uninstallLog.hpp has its layout). Its own F line is the
/// one whose payload is `path`, in any letter case and with either separator, or else one of
/// the same file name that names the same file (the program was started through another
/// spelling of its folder: another drive letter, a short name). False, with `out` unchanged,
/// when the file cannot be read; the system's reason is then LastError().
bool ReadUninstallLogFile(IUninstallPlatform &platform, const wchar_t *path, UninstallLogFile &out);

/// Reads the log at `path`. When the text has a line feed and its first line (after a
/// byte-order mark) is a name, it becomes `appName`, cut to MaxAppNameBytes at a char boundary
/// and to MaxAppNameLength chars; else `appName` stays. When `lines` is given, it receives the
/// entries newest first, decoded from UTF-8: each line of the text but the name (the whole text
/// when it has no line feed; not the text after the last line feed, a line cut short), CR
/// before LF dropped, empty lines, lines holding a NUL byte or longer than MaxLogLineBytes
/// left out. False, with nothing changed, when the file cannot be read.
bool ReadUninstallLog(IUninstallPlatform &platform, const wchar_t *path, CStringW &appName,
  std::vector<std::wstring> *lines);
