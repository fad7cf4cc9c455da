// Reading an uninstall log into the uninstall program.
#include "Setup/UnInstall/uninstallLogReader.hpp"

#include <string>
#include <utility>

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/UnInstall/uninstallMessages.hpp"
#include "Setup/WinApp/pathText.hpp"

namespace
{
/// `text` cut to at most `maxBytes` bytes without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string &text, size_t maxBytes)
{
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

/// The lines of `bytes` that hold anything but their end: room for the entries among them.
size_t FilledLines(const std::string &bytes)
{
  size_t lines = 0;
  for (size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
    if (end - start > (end > start && bytes[end - 1] == '\r' ? 1u : 0u)) ++lines;
  return lines;
}

/// The payload of an F line; empty for any other line.
CStringW FilePayload(const std::wstring &line)
{
  UninstallLine parsed;
  return ParseUninstallLine(line.c_str(), parsed) && parsed.kind == LogKindFile ? CStringW(parsed.payload.c_str()) : CStringW();
}

/// The log's path as its own F line spells it (see ReadUninstallLogFile); empty without one.
CStringW OwnPath(IUninstallPlatform &platform, const std::vector<std::wstring> &entries, const CStringW &path)
{
  // The keys of `path` once, not again for each line (SamePath).
  std::wstring pathKey = WindowsPathKey(path.Str());
  for (const std::wstring &entry : entries)
    if (WindowsPathKey(FilePayload(entry).Str()) == pathKey) return path;
  std::wstring nameKey = WindowsPathKey(path.Mid(LastPathSeparator(path) + 1).Str());
  for (const std::wstring &entry : entries)
  {
    CStringW payload = FilePayload(entry);
    if (!payload.IsEmpty() && WindowsPathKey(payload.Mid(LastPathSeparator(payload) + 1).Str()) == nameKey &&
        platform.SameFile(payload, path))
      return payload;
  }
  return CStringW();
}
} // namespace

bool ReadUninstallLogFile(IUninstallPlatform &platform, const wchar_t *path, UninstallLogFile &out)
{
  std::string bytes;
  if (!platform.ReadWholeFile(path, bytes)) return false;
  UninstallLogFile file;
  // Each entry is decoded as the split finds it: a log of many megabytes is not kept twice.
  if (bytes.size() <= MaxLogFileBytes) file.entries.reserve(FilledLines(bytes));
  UninstallLogText log = SplitUninstallLog(bytes.data(), bytes.size(), [&](const char *begin, const char *end) {
    file.entries.push_back(Utf8ToWide(begin, static_cast<int>(end - begin)));
  });
  bytes = std::string();
  file.damage.tooLarge = log.tooLarge;
  file.damage.noName = !log.hasAppName || log.nameDamaged;
  file.damage.cutLine = log.cutLine;
  file.damage.droppedLines = log.droppedLines;
  file.damage.recordMismatch = log.record == LogRecord::Mismatch;
  file.finished = log.record == LogRecord::Whole;
  if (!file.damage.noName)
  {
    file.nameLine = log.appName;
    std::string name = CutUtf8(log.appName, MaxAppNameBytes);
    file.appName = LimitLength(Utf8ToWide(name.c_str(), static_cast<int>(name.size())), MaxAppNameLength);
  }
  file.ownPath = OwnPath(platform, file.entries, CStringW(path));
  file.damage.noOwnLine = file.ownPath.IsEmpty();
  // An empty line is no entry either; the split has counted it.
  file.damage.unparsedLines = log.emptyLines;
  size_t meaningful = 0;
  for (const std::wstring &entry : file.entries)
  {
    UninstallLine line;
    if (ParseUninstallLine(entry.c_str(), line)) ++meaningful;
    else ++file.damage.unparsedLines;
  }
  file.damage.noEntries = meaningful == 0;
  out = std::move(file);
  return true;
}

bool ReadUninstallLog(IUninstallPlatform &platform, const wchar_t *path, CStringW &appName,
  std::vector<std::wstring> *lines)
{
  UninstallLogFile file;
  if (!ReadUninstallLogFile(platform, path, file)) return false;
  if (!file.damage.noName) appName = file.appName;
  if (!lines) return true;
  lines->assign(file.entries.rbegin(), file.entries.rend());
  return true;
}
