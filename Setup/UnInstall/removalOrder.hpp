// The order in which a removal takes a log's lines, and the log rewritten in that order so that
// what is done can be cut off its end as the removal goes.
//
// A removal killed part-way (a crash, the task manager, a power cut) must leave what starts the
// next one: the Add/Remove Programs entry, the program it names and the log of what is left. So
// the log's own files (the log, and the uninstall program and its stringtable, which are named
// like it), the folders that hold them and the entry go last, and before the replay the log is
// rewritten in the order below; the replay then takes `rest` from the end of the file, newest
// line first, and cuts each line off the file once it is done:
//   line 1: the name, as written;
//   the P lines (read before anything is removed, removed with the log);
//   the D lines of the folders that hold the log;
//   the F lines of the log's own files;
//   the K lines of the Add/Remove Programs entry named after the log;
//   every other line, in the order written, but the G lines of Game Explorer entries last (the
//   first taken: they need the library the installation put in its folder);
//   when the log read was finished and whole, a closing record (uninstallLog.hpp) after the
//   lines above and after each of these: cut before any of them, the log ends with a record
//   of every line it still holds.
// After `rest` the log goes first, the program last of its files, then the folders that held
// them and the entry. Just before the log goes, the removal leaves its mark beside it
// (RemovalMarkPath), which goes after the program: killed after the log went, the entry still
// starts the program, which finds the mark and the entry naming it and finishes from there
// (OrderWithoutLog). Without the mark a missing log is only missing: nothing is removed. Killed
// after the
// program went, an entry is left whose program is gone, which Windows offers to take off its
// list. A line done again after a kill (done, then killed before it was cut off) finds nothing
// left to do: every removal action leaves what is already gone alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Setup/Common/logLines.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// A log's entries sorted for a removal; each group keeps the order of the file. The groups
/// name their lines in `lines` (the log's bytes and the lines the removal adds), each decoded
/// when it is taken.
struct RemovalOrder
{
  using Lines = std::vector<LogLines::Ref>;

  LogLines lines;
  Lines profile;  ///< P lines
  Lines holding;  ///< D lines of the folders that hold the log
  Lines ownFiles; ///< F lines of the log's own files, in removal order
  Lines entry;    ///< K lines of the Add/Remove Programs entry named after the log
  Lines rest;     ///< every other entry (empty lines left out)

  /// The text of a line.
  std::wstring Text(LogLines::Ref line) const { return lines.Text(line); }
  /// The texts of `group`'s lines, in its order.
  std::vector<std::wstring> Texts(const Lines &group) const;
};

/// Sorts `entries` (file order; moved in: a large log is not held twice) of the log at
/// `logPath` (full), whose first line names `appName`. The log's own files are the ones of its
/// folder and name with any extension (UnInstall.log, UnInstall.exe, UnInstall.csv): the log
/// first, the program (extension "exe") last, the others between in file order. Paths compare
/// as SamePath does; the entry's key is AddRemoveProgramsKeys and the name. An empty `logPath`
/// defers nothing.
RemovalOrder OrderForRemoval(LogEntries entries, const CStringW &logPath, const CStringW &appName);

/// Where the lines of `rest` start in the log that RemovalLogBytes wrote, reckoned from their
/// sizes from the end back rather than kept: an offset for each line of a large log would be
/// held through the whole replay.
class RemovalLogCuts
{
public:
  RemovalLogCuts() = default;
  /// For a log of `size` bytes whose `rest` follows `headLines` lines (the name and the groups
  /// before it), with the closing records when `closed`.
  RemovalLogCuts(uint64_t size, size_t headLines, bool closed) : _end(size), _headLines(headLines), _closed(closed) {}
  /// The offset at which `order`'s rest line `i` starts: cutting the file there leaves the
  /// lines before it, ending with a record of them all. Asked for each line once, from the last
  /// back, as the replay takes them.
  uint64_t Before(const RemovalOrder &order, size_t i);

private:
  uint64_t _end = 0;     ///< where the line asked for next ends
  size_t _headLines = 0;
  bool _closed = false;
};

/// The bytes of the log rewritten in removal order (see the top of this file) with the name
/// line `nameLine` (UTF-8 as read), with the closing records when `closed` (a log without one
/// stays without: the next removal still tells it from a finished installation's); `cuts`
/// receives where its lines of `rest` start. Empty when the bytes would be more than
/// MaxLogFileBytes: a log that no reader takes. The size is reckoned before anything is
/// written: a log too large costs no memory, and the bytes of one that fits are made at once
/// at their size.
std::string RemovalLogBytes(const std::string &nameLine, const RemovalOrder &order, bool closed, RemovalLogCuts &cuts);

/// The mark that a removal leaves beside the log at `logPath` before it deletes the log: `logPath`
/// with ".gone" appended. Only its name counts: whoever can write the install folder can make
/// one, and all it lets a removal do without the log is OrderWithoutLog's, which takes nothing
/// but the program's own files, their folder and the entry that starts the program.
CStringW RemovalMarkPath(const CStringW &logPath);

/// Adds the mark's lines to `order`'s own files, in removal order: the file the mark is written
/// through (ReplacementPath), then the mark. They go after the program: a removal killed
/// before holds its mark still.
void AppendRemovalMark(RemovalOrder &order, const CStringW &logPath);

/// What is left of a removal killed after its log at `logPath` (full) went, as the Add/Remove
/// Programs entry `appName` that names `program` finds it: the log's ".new" file, the program's
/// stringtable (extension "csv"), the program and the removal's mark, the log's folder, and
/// the entry.
RemovalOrder OrderWithoutLog(const CStringW &logPath, const CStringW &program, const CStringW &appName);

/// Keeps of `order` only the F, D and E lines that name `folder` or a path below it
/// (ReadRemovalPath: Inside); the P lines, the entry and everything else go. For a log that
/// someone else than an administrator may have written, or that does not verify: the install
/// folder is theirs to change anyway. The replay still follows no link there (MayFollow).
void KeepInsideFolder(RemovalOrder &order, const CStringW &folder);

/// The hashes (64-bit, sorted) of the WindowsPathKeys of the files and folders below `folder`
/// that `order` names in its F and D lines, and of the files of its E lines there: whether
/// the log names a path below the folder is looked up in 8 bytes for each such line, not in a
/// wide string of each, and lines elsewhere take nothing. Two keys of one hash are taken as one
/// path: a chance of one in 2^64 for any two paths.
std::vector<uint64_t> NamedPathHashes(const RemovalOrder &order, const CStringW &folder);

/// True when `hashes` (NamedPathHashes of a folder above `path`) holds the hash of `path`'s
/// WindowsPathKey.
bool NamesPath(const std::vector<uint64_t> &hashes, const CStringW &path);
