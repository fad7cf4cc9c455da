// The uninstall log file: byte-order marks, lines, and the setup program's line dispatcher.
#include "Setup/Common/uninstallLog.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <cwchar>

#include "Es/Strings/codePage.hpp"
#include "Es/Strings/rString.hpp"
#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/removalActions.hpp"

namespace
{
bool StartsWith(const char *text, size_t size, const unsigned char *mark, size_t markSize)
{
  return size >= markSize && std::memcmp(text, mark, markSize) == 0;
}

/// The end of the line from `begin` to `end` without a CR that ends it.
const char *EndWithoutCr(const char *begin, const char *end)
{
  return end > begin && end[-1] == '\r' ? end - 1 : end;
}

/// True when the line from `begin` to `end` (its end dropped) can be one the setup program
/// wrote: not too long, no NUL byte, UTF-8. The writer writes only such lines, and a line that
/// is not UTF-8 would come back longer or otherwise from a rewrite through UTF-16.
bool IsSoundLine(const char *begin, const char *end)
{
  size_t size = static_cast<size_t>(end - begin);
  return size <= MaxLogLineBytes && !std::memchr(begin, '\0', size) && IsUtf8Text(begin, size);
}

/// @name The closing record's hash: 64-bit FNV-1a
/// @{
constexpr uint64_t FnvOffset = 14695981039346656037ull;
constexpr uint64_t FnvPrime = 1099511628211ull;
/// Hex digits of the hash in a record.
constexpr int HashDigits = 16;
/// Decimal digits a record's count may have (more would pass 64 bits).
constexpr int MaxCountDigits = 19;
/// @}

uint64_t HashBytes(uint64_t hash, const char *bytes, size_t size)
{
  for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * FnvPrime;
  return hash;
}

/// A closing record taken apart.
struct ClosingRecord
{
  size_t lines = 0;     ///< the lines before it
  uint64_t hash = 0;    ///< their hash
  bool removal = false; ///< the removal's form: followed by at most `rest` lines
  size_t rest = 0;
};

/// Reads a decimal count at `p` (moved past it); false without a digit or with too many.
bool ParseCount(const char *&p, const char *end, size_t &out)
{
  const char *first = p;
  uint64_t value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<uint64_t>(*p - '0');
  out = static_cast<size_t>(value);
  return p > first && p - first <= MaxCountDigits && value == out;
}

/// True when the line from `begin` to `end` is a Z line, in either case.
bool IsRecordLine(const char *begin, const char *end)
{
  return end - begin >= 2 && (begin[0] == 'Z' || begin[0] == 'z') && begin[LogColonPosition] == ':';
}

/// Takes a Z line apart: "Z:LINES:HASH" or "Z:LINES:HASH:REST", nothing else.
bool ParseClosingRecord(const char *begin, const char *end, ClosingRecord &out)
{
  const char *p = begin + LogPayloadPosition;
  if (!ParseCount(p, end, out.lines) || end - p < HashDigits + 1 || *p++ != ':') return false;
  for (int i = 0; i < HashDigits; ++i, ++p)
  {
    char c = *p;
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    out.hash = out.hash << 4 | static_cast<uint64_t>(digit);
  }
  out.removal = p != end;
  if (!out.removal) return true;
  return *p++ == ':' && ParseCount(p, end, out.rest) && p == end;
}

/// The lines from `begin` to `end` that end with LF and hold anything before it (a CR alone
/// does not count).
size_t FilledLines(const char *begin, const char *end)
{
  size_t lines = 0;
  for (const char *p = begin, *lf; (lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)))); p = lf + 1)
    if (EndWithoutCr(p, lf) != p) ++lines;
  return lines;
}

/// True when the name line from `begin` to `end` is a sound line without control chars.
bool IsNameText(const char *begin, const char *end)
{
  if (!IsSoundLine(begin, end)) return false;
  for (const char *p = begin; p < end; ++p)
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return false;
  return true;
}
} // namespace

bool IsUtf8Text(const char *text, size_t size)
{
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  for (size_t i = 0; i < size;)
  {
    unsigned c = p[i];
    size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
    if (extra == 4 || extra >= size - i) return false;
    unsigned code = c & (0x7F >> extra);
    for (size_t k = 1; k <= extra; ++k)
    {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    static const unsigned minimum[] = {0, 0x80, 0x800, 0x10000};
    if (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

int GetBOMLength(const char *text, size_t size)
{
  if (!text || size < 3) return 0;
  if (StartsWith(text, size, Utf8Bom, sizeof(Utf8Bom))) return 3;
  if (StartsWith(text, size, Utf16LeBom, sizeof(Utf16LeBom)) || StartsWith(text, size, Utf16BeBom, sizeof(Utf16BeBom)))
    return 2;
  return 0;
}

void AppendUtf8Line(std::string &bytes, const wchar_t *text)
{
  bytes += RString(text ? text : L"", CodePageUtf8).Data();
  bytes += LogLineEnd;
}

std::wstring MakeUninstallLine(wchar_t kind, const wchar_t *payload)
{
  std::wstring line(LogPayloadPosition, L':');
  line[0] = kind;
  return line + (payload ? payload : L"");
}

ClosingRecordWriter::ClosingRecordWriter() : _hash(FnvOffset) {}

void ClosingRecordWriter::Count(const std::string &bytes)
{
  const char *added = bytes.data() + _hashed;
  size_t size = bytes.size() - _hashed;
  _lines += static_cast<size_t>(std::count(added, added + size, '\n'));
  _hash = HashBytes(_hash, added, size);
  _hashed = bytes.size();
}

void ClosingRecordWriter::Append(std::string &bytes)
{
  if (!_started) _hashed = static_cast<size_t>(GetBOMLength(bytes.data(), bytes.size()));
  _started = true;
  Count(bytes);
  uint64_t hash = _hash;
  char hex[HashDigits];
  for (int i = HashDigits; i-- > 0; hash >>= 4) hex[i] = "0123456789abcdef"[hash & 0xF];
  bytes += static_cast<char>(LogKindClosing);
  bytes += ":" + std::to_string(_lines) + ":";
  bytes.append(hex, HashDigits);
  bytes += LogLineEnd;
  // The record is a line of the text, which the next record covers.
  Count(bytes);
}

size_t ClosingRecordWriter::RecordSize(size_t lines)
{
  // "Z:LINES:HASH" and CR LF.
  return std::strlen("Z::") + std::to_string(lines).size() + HashDigits + std::strlen(LogLineEnd);
}

void AppendClosingRecord(std::string &bytes) { ClosingRecordWriter().Append(bytes); }

uint64_t Fnv1aHash(const void *bytes, size_t size) { return HashBytes(FnvOffset, static_cast<const char *>(bytes), size); }

UninstallLogText SplitUninstallLog(std::string text)
{
  UninstallLogText log;
  log.tooLarge = text.size() > MaxLogFileBytes;
  if (log.tooLarge) return log;
  const char *bytes = text.data();
  size_t size = text.size();
  const char *p = bytes + GetBOMLength(bytes, size);
  const char *end = bytes + size;
  // Room for every line that holds anything, at once: growing by doubling could hold twice as
  // many offsets as there are entries.
  log.entries.refs.reserve(FilledLines(p, end));
  // The hash and count of the lines before `p`, and where the last Z line stood.
  uint64_t hash = FnvOffset;
  size_t lines = 0;
  bool recordSeen = false;
  ClosingRecord record;
  uint64_t hashBefore = 0;
  size_t linesBefore = 0, linesAfter = 0;
  const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
  if (lineEnd)
  {
    log.hasAppName = true;
    const char *nameEnd = EndWithoutCr(p, lineEnd);
    log.nameDamaged = !IsNameText(p, nameEnd);
    if (!log.nameDamaged) log.appName.assign(p, nameEnd);
    hash = HashBytes(hash, p, static_cast<size_t>(lineEnd + 1 - p));
    ++lines;
    p = lineEnd + 1;
  }
  while (p < end)
  {
    lineEnd = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    // Every line is written with its end: a last one without it was cut short (the writer was
    // killed in the middle of it), and a cut path could name another file, folder or key.
    if (!lineEnd && log.hasAppName)
    {
      log.cutLine = true;
      break;
    }
    const char *stop = EndWithoutCr(p, lineEnd ? lineEnd : end);
    bool sound = IsSoundLine(p, stop);
    ClosingRecord read;
    if (sound && log.hasAppName && IsRecordLine(p, stop) && ParseClosingRecord(p, stop, read))
    {
      recordSeen = true;
      record = read;
      hashBefore = hash;
      linesBefore = lines;
      linesAfter = 0;
    }
    else
    {
      if (recordSeen) ++linesAfter;
      if (sound && p == stop)
        ++log.emptyLines;
      else if (sound && !IsRecordLine(p, stop))
        log.entries.refs.push_back(static_cast<LogLines::Ref>(p - bytes));
      else
        ++log.droppedLines;
    }
    if (lineEnd)
    {
      hash = HashBytes(hash, p, static_cast<size_t>(lineEnd + 1 - p));
      ++lines;
    }
    p = lineEnd ? lineEnd + 1 : end;
  }
  if (recordSeen)
  {
    bool covered = record.lines == linesBefore && record.hash == hashBefore;
    // A finished record that still covers its lines whole, followed by more, is stale: an
    // earlier version took the log over. One that does not, away from the end, was moved there
    // (lines shuffled): damage, not an installation that did not finish.
    bool stale = !record.removal && linesAfter != 0 && covered;
    bool whole = covered && (record.removal ? linesAfter <= record.rest : linesAfter == 0);
    if (!stale) log.record = whole ? LogRecord::Whole : LogRecord::Mismatch;
  }
  log.entries.lines = LogLines(std::move(text));
  return log;
}

bool ParseUninstallLine(const wchar_t *line, UninstallLine &out)
{
  if (!line || !line[0] || line[LogColonPosition] != L':' || !line[LogPayloadPosition]) return false;
  wchar_t kind = line[0];
  out.kind = kind >= L'a' && kind <= L'z' ? static_cast<wchar_t>(kind - L'a' + L'A') : kind;
  out.payload = line + LogPayloadPosition;
  return true;
}

std::wstring FileOfUninstallLine(const UninstallLine &line)
{
  if (line.kind == LogKindConditionalFile) return line.payload.substr(line.payload.find(L':') + 1);
  return line.kind == LogKindFile ? line.payload : std::wstring();
}

std::wstring UninstallEntryKey(const std::wstring &entry)
{
  UninstallLine line;
  if (!ParseUninstallLine(entry.c_str(), line)) return entry;
  std::wstring path = line.kind == LogKindFolder ? line.payload : FileOfUninstallLine(line);
  if (path.empty()) return entry;
  // The kind, and an E line's condition, as they stand.
  return std::wstring(1, line.kind) + entry.substr(1, entry.size() - 1 - path.size()) + WindowsPathKey(path);
}

bool ProcessCommonUninstallLine(IRemovalPlatform &platform, const UninstallLine &line, bool *undone)
{
  bool done = true;
  switch (line.kind)
  {
  case LogKindFileType: done = RemoveFileAssociation(platform, line.payload.c_str()); break;
  case LogKindFolder: RemoveEmptyDirectory(platform, line.payload.c_str()); break;
  case LogKindFile: DeleteFileIfExists(platform, line.payload.c_str()); break;
  case LogKindGameExplorer: done = RemoveGameExplorerEntry(platform, line.payload.c_str()); break;
  case LogKindClassesPrevious:
  case LogKindClassesValue: done = RegistryAnswerUndone(UndoClassesValue(platform, line)); break;
  default: return false;
  }
  if (undone) *undone = done;
  return true;
}

bool RegistryAnswerUndone(long answer)
{
  return answer == RemovalOk || answer == RemovalNotFound || answer == RemovalDirNotEmpty;
}

bool ParseClassesValueLine(const UninstallLine &line, ClassesValueLine &out)
{
  size_t keyEnd = line.payload.find(L':');
  if (keyEnd == 0 || keyEnd == std::wstring::npos) return false;
  out.key = line.payload.substr(0, keyEnd);
  size_t nameEnd = line.kind == LogKindClassesPrevious ? line.payload.find(L':', keyEnd + 1) : std::wstring::npos;
  if (line.kind == LogKindClassesPrevious && nameEnd == std::wstring::npos) return false;
  out.name = line.payload.substr(keyEnd + 1, nameEnd == std::wstring::npos ? std::wstring::npos : nameEnd - keyEnd - 1);
  out.previous = nameEnd == std::wstring::npos ? std::wstring() : line.payload.substr(nameEnd + 1);
  return true;
}

long UndoClassesValue(IRemovalPlatform &platform, const UninstallLine &line)
{
  ClassesValueLine value;
  if (!ParseClassesValueLine(line, value)) return RemovalOk;
  if (line.kind == LogKindClassesValue) return platform.DeleteValue(HkeyClassesRoot, value.key.c_str(), value.name.c_str());
  // A key that its program has taken away since is not made again.
  if (platform.OpenKey(HkeyClassesRoot, value.key.c_str(), RemovalKeyRead) != RemovalOk) return RemovalOk;
  return platform.WriteText(HkeyClassesRoot, value.key.c_str(), value.name.c_str(), value.previous.c_str());
}

void ProcessUninstallLine(IRemovalPlatform &platform, const wchar_t *line)
{
  UninstallLine parsed;
  if (!ParseUninstallLine(line, parsed)) return;
  if (ProcessCommonUninstallLine(platform, parsed)) return;
  if (parsed.kind == LogKindClassesKey)
    DeleteRegistryTree(platform, HkeyClassesRoot, parsed.payload.c_str(), false);
  else if (parsed.kind == LogKindMachineKey)
    DeleteRegistryTree(platform, HkeyLocalMachine, parsed.payload.c_str(), false);
  else if (parsed.kind == LogKindMachineValue)
    RemoveRegistryValue(platform, HkeyLocalMachine, parsed.payload.c_str());
  else if (parsed.kind == LogKindUserValue)
    RemoveRegistryValue(platform, HkeyCurrentUser, parsed.payload.c_str());
  else if (parsed.kind == LogKindConditionalFile)
  {
    // The line is recorded only for a file that was copied: it goes whatever its condition says
    // by now.
    size_t colon = parsed.payload.find(L':');
    if (colon != std::wstring::npos) DeleteFileIfExists(platform, parsed.payload.c_str() + colon + 1);
  }
}

long RemoveRegistryValue(IRemovalPlatform &platform, RegistryRoot root, const wchar_t *payload)
{
  const wchar_t *colon = std::wcschr(payload, L':');
  if (!colon) return RemovalOk;
  std::wstring key(payload, colon);
  return platform.DeleteValue(root, key.c_str(), colon + 1);
}
