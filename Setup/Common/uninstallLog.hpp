// The uninstall log file: its byte layout, its reader and line parser, and the setup program's
// dispatcher that undoes one line.
//
// Layout of a log file (written by the setup program into the install folder):
//   UTF-8 without a byte-order mark (readers skip one all the same);
//   every line, the last one included, ends with CR LF;
//   line 1: the application name (the Add/Remove Programs key name);
//   lines 2 on: one entry each, in the order added: a kind letter (upper case as written,
//   either case read), ":", the payload. No entry twice, no empty entry;
//   a finished log ends with its closing record (a Z line, below); a log without one is an
//   interrupted installation's (or an earlier version's).
// The closing record lets a reader verify the log whole:
//   "Z:LINES:HASH" as the last line: LINES (decimal) lines precede it, the name included, and
//   HASH (16 hexadecimal digits) is the 64-bit FNV-1a hash of their bytes as in the file (a
//   byte-order mark left out, line ends included, earlier records too). A log that a removal
//   writes again has such a record after each line that the removal cuts off its end one by
//   one, so that the log cut after any of them ends with a record of all it still holds;
//   "Z:LINES:HASH:REST", the form an earlier version's removal wrote: the same of the lines
//   before it, followed by at most REST lines, which it does not cover.
// Earlier versions read a Z line as a kind they do not know, and skip it.
// Kinds: A "extension:application id" (file type version entry), C key under
// HKEY_CLASSES_ROOT, D created folder, E "condition:file" (conditional file), F file,
// G "{GUID}:Game Explorer library path", K key under HKEY_LOCAL_MACHINE, P "sub-kind:text"
// (user data-folder hint), U "key:value name" under HKEY_CURRENT_USER, V "key:value name" under
// HKEY_LOCAL_MACHINE (a value written into a key that existed before), W firewall program,
// R "key:value name:previous text" (a text value under HKEY_CLASSES_ROOT that a file type
// replaced in a key that existed before; the removal writes the previous text back),
// S "key:value name" (a value that a file type added under HKEY_CLASSES_ROOT into a key that
// existed before; the removal deletes the value alone).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Setup/Common/logLines.hpp"
#include "Setup/Common/removalPlatform.hpp"

/// @name Byte layout
/// @{
/// Every line ends with these two bytes.
constexpr char LogLineEnd[] = "\r\n";
/// Position of the ":" that follows the kind letter.
constexpr size_t LogColonPosition = 1;
/// Position where the payload starts.
constexpr size_t LogPayloadPosition = 2;
/// The longest line either program reads, in bytes, its end (CR LF, or LF alone) not counted:
/// the longest entry the setup program writes (an R line: a key, a value name of up to 16,383
/// chars and a previous text of up to 16 KB, in UTF-8) with room to spare. A longer line is
/// damage, not an entry.
constexpr size_t MaxLogLineBytes = 65536;
/// The largest log file either program reads, in bytes. A larger file is refused whole: no
/// installation writes one (it holds over 80,000 lines of 100 bytes), and the memory a log
/// costs (its bytes kept, its entries' offsets, sorted and written back) grows with its size.
constexpr size_t MaxLogFileBytes = size_t(8) << 20;
/// Byte-order marks a reader skips: UTF-8 (3 bytes), UTF-16 either order (2 bytes).
constexpr unsigned char Utf8Bom[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char Utf16LeBom[] = {0xFF, 0xFE};
constexpr unsigned char Utf16BeBom[] = {0xFE, 0xFF};
/// @}

/// @name Line kinds (the letter as written)
/// @{
constexpr wchar_t LogKindFileType = L'A';        ///< "extension:application id"
constexpr wchar_t LogKindClassesKey = L'C';      ///< key under HKEY_CLASSES_ROOT
constexpr wchar_t LogKindFolder = L'D';          ///< folder the installation created
constexpr wchar_t LogKindConditionalFile = L'E'; ///< "condition:file"
constexpr wchar_t LogKindFile = L'F';            ///< installed file, shortcut or log
constexpr wchar_t LogKindGameExplorer = L'G';    ///< "{GUID}:library path"
constexpr wchar_t LogKindMachineKey = L'K';      ///< key under HKEY_LOCAL_MACHINE
constexpr wchar_t LogKindProfile = L'P';         ///< "sub-kind:text", user data-folder hint
constexpr wchar_t LogKindUserValue = L'U';       ///< "key:value name" under HKEY_CURRENT_USER
constexpr wchar_t LogKindMachineValue = L'V';    ///< "key:value name" under HKEY_LOCAL_MACHINE
constexpr wchar_t LogKindFirewall = L'W';        ///< program of a firewall exception
constexpr wchar_t LogKindClassesPrevious = L'R'; ///< "key:value name:previous text" under HKEY_CLASSES_ROOT
constexpr wchar_t LogKindClassesValue = L'S';    ///< "key:value name" under HKEY_CLASSES_ROOT
constexpr wchar_t LogKindClosing = L'Z';         ///< the closing record, no entry
/// @}

/// True when the `size` bytes at `text` are UTF-8 as the standard defines it: no overlong form,
/// no surrogate, nothing past U+10FFFF, no sequence cut short. Only such text comes back from
/// UTF-16 byte for byte.
bool IsUtf8Text(const char *text, size_t size);

/// Length in bytes of a byte-order mark at the start of `text` (`size` bytes): 3 for EF BB BF,
/// 2 for FF FE or FE FF, else 0. Texts shorter than 3 bytes have none.
int GetBOMLength(const char *text, size_t size);

/// The text of one entry: the kind letter (one of the LogKind constants), ":", the payload.
std::wstring MakeUninstallLine(wchar_t kind, const wchar_t *payload);

/// Appends `text` in UTF-8 and CR LF to `bytes`: one line of a log or of the check-file list.
void AppendUtf8Line(std::string &bytes, const wchar_t *text);

/// Appends the closing record of `bytes` (a log's bytes so far, from its start) to them.
void AppendClosingRecord(std::string &bytes);

/// The 64-bit FNV-1a hash of the `size` bytes at `bytes`: the closing record's.
uint64_t Fnv1aHash(const void *bytes, size_t size);

/// The closing records of a log written from its start, line by line: each Append records every
/// line before it, hashing only what was added since the last one.
class ClosingRecordWriter
{
public:
  ClosingRecordWriter();
  /// Appends to `bytes` (the same text at every call, only grown since) the record of them.
  void Append(std::string &bytes);
  /// The bytes of a record of `lines` lines, its line end included.
  static size_t RecordSize(size_t lines);

private:
  /// Counts the bytes of `bytes` added since the last count.
  void Count(const std::string &bytes);

  bool _started = false; ///< a byte-order mark at the start is skipped
  size_t _hashed = 0;    ///< bytes of the text counted so far
  size_t _lines = 0;     ///< line ends among them
  uint64_t _hash;        ///< their hash
};

/// What a log's closing record says of it.
enum class LogRecord
{
  None,     ///< no record where one belongs: an interrupted installation's log (or an earlier version's)
  Whole,    ///< the lines it covers are as written
  Mismatch, ///< the lines it covers were changed, lost or added to: damage
};

/// A log file split into lines (UTF-8, undecoded), with what the split found damaged.
struct UninstallLogText
{
  bool hasAppName = false;          ///< the file has a line end, so its first line is the name
  std::string appName;              ///< the first line
  LogEntries entries;               ///< the other lines in file order, in the file's bytes, empty ones left out
  size_t emptyLines = 0;            ///< empty lines among them: no entry, which no log holds
  bool nameDamaged = false;         ///< the first line is no name: not sound, or a control char in it (appName empty)
  bool cutLine = false;             ///< text after the last LF: a line cut short, not an entry
  size_t droppedLines = 0;          ///< entries left out: not sound
  bool tooLarge = false;            ///< the file is larger than MaxLogFileBytes: nothing else is read
  LogRecord record = LogRecord::None; ///< what the closing record says
};

/// Splits the bytes of a log file (moved in: the entries keep them, LogLines): a file larger
/// than MaxLogFileBytes gives nothing but tooLarge; a byte-order mark is skipped; lines end at
/// LF, with a CR before it dropped; an empty line is counted, not kept (it would cost many
/// times its bytes); the first line is the application name, unless the text has no LF at all
/// (then the whole text is one entry); the text after the last LF is no entry: the writer ends
/// every line, so that text is a line cut short. A line holding a NUL byte (what a crash leaves
/// in a file whose size was written before its bytes) or longer than MaxLogLineBytes is no
/// line the setup program wrote: it is left out and counted. So is a line that is not UTF-8
/// (IsUtf8Text): written back through UTF-16 it would not read back the same. The name line
/// must also hold no control char (below 0x20, 0x7F): it is shown as the game's name.
/// Z lines are no entries: the last one is the closing record when it stands where one
/// belongs (the last line of the text; or, in an earlier removal's form, followed by at most
/// its REST lines), and is checked; a finished one followed by lines is stale (an earlier
/// version took the log over, or a removal wrote it after a line) and leaves the log without a
/// record when it still covers the lines before it whole, else it was moved there and is a
/// mismatch; one that does not parse is left out and counted.
UninstallLogText SplitUninstallLog(std::string bytes);

/// One log line taken apart.
struct UninstallLine
{
  wchar_t kind;         ///< the kind letter, upper-cased ('a' reads as 'A')
  std::wstring payload; ///< everything after the ":", whole
};

/// Takes a decoded log line apart: false (nothing to do) when it has fewer than 3 chars or its
/// second char is not ":". The payload is used whole, however long: a cut path could name
/// another file, folder or key.
bool ParseUninstallLine(const wchar_t *line, UninstallLine &out);

/// The file that an F or E line names; empty for a line of another kind.
std::wstring FileOfUninstallLine(const UninstallLine &line);

/// What makes two entries ("kind:payload") one change: the path of an F, E or D line by its
/// WindowsPathKey (pathIdentity.hpp), so that a folder spelled in another case names the same
/// files; any other entry as it stands.
std::wstring UninstallEntryKey(const std::wstring &entry);

/// An R or S line's payload taken apart: the key and the value name end at the first and the
/// second ":"; an R line's previous text is everything after that (it may hold ":").
struct ClassesValueLine
{
  std::wstring key;
  std::wstring name;
  std::wstring previous;
};

/// Takes an R or S line apart; false when a ":" is missing or the key is empty.
bool ParseClassesValueLine(const UninstallLine &line, ClassesValueLine &out);

/// Undoes an R line (the previous text written back as a text value, when the key is still
/// there) or an S line (the value deleted, the key kept). Returns the registry's answer:
/// RemovalOk for a line that does not parse and for an R line whose key is gone.
long UndoClassesValue(IRemovalPlatform &platform, const UninstallLine &line);

/// Undoes a line of the kinds that both programs undo alike, in upgrade mode too: A
/// (RemoveFileAssociation), D (RemoveEmptyDirectory), F (DeleteFileIfExists), G
/// (RemoveGameExplorerEntry), R and S (UndoClassesValue: an upgrade gives another program's
/// file type back before the new version records it again). False, with nothing done, for
/// every other kind: the caller's dispatcher handles those. `undone`, when given, is set
/// false when the registry or the Game Explorer library refused an A, G, R or S line (what
/// it names may still be there); an F or D line is left for the caller to look at.
bool ProcessCommonUninstallLine(IRemovalPlatform &platform, const UninstallLine &line, bool *undone = nullptr);

/// True when the registry's `answer` to a deletion means that nothing of the installation's
/// stays: gone, never there, or a key kept for sub-keys that are not the installation's.
bool RegistryAnswerUndone(long answer);

/// Deletes the value that a V or U line's payload ("key:value name", split at the first ":")
/// names under `root`; the key stays. Nothing without a ":" (RemovalOk). Returns the
/// registry's answer.
long RemoveRegistryValue(IRemovalPlatform &platform, RegistryRoot root, const wchar_t *payload);

/// The setup program's dispatcher (its rollback): the common kinds, C and K through
/// DeleteRegistryTree under HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE with sub-keys kept, V
/// through RemoveRegistryValue, U by deleting its value under HKEY_CURRENT_USER, and E by
/// deleting its file without testing the condition. Lines of other kinds (P, W) and malformed
/// lines are skipped (the rollback takes W lines itself).
void ProcessUninstallLine(IRemovalPlatform &platform, const wchar_t *line);
