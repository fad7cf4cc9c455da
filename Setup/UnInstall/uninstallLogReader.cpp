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

/// The payload of an F line; empty for any other line.
CStringW FilePayload(const std::wstring &line)
{
  UninstallLine parsed;
  return ParseUninstallLine(line.c_str(), parsed) && parsed.kind == LogKindFile ? CStringW(parsed.payload.c_str()) : CStringW();
}

/// The log's path as its own F line spells it (see ReadUninstallLogFile); empty without one.
CStringW OwnPath(IUninstallPlatform &platform, const LogEntries &entries, const CStringW &path)
{
  // The keys of `path` once, not again for each line (SamePath).
  std::wstring pathKey = WindowsPathKey(path.Str());
  for (size_t i = 0; i < entries.size(); ++i)
    if (WindowsPathKey(FilePayload(entries.Text(i)).Str()) == pathKey) return path;
  std::wstring nameKey = WindowsPathKey(path.Mid(LastPathSeparator(path) + 1).Str());
  for (size_t i = 0; i < entries.size(); ++i)
  {
    CStringW payload = FilePayload(entries.Text(i));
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
  // The entries keep the file's bytes and are decoded one at a time, when each is taken.
  UninstallLogText log = SplitUninstallLog(std::move(bytes));
  file.entries = std::move(log.entries);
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
  for (size_t i = 0; i < file.entries.size(); ++i)
  {
    UninstallLine line;
    if (ParseUninstallLine(file.entries.Text(i).c_str(), line)) ++meaningful;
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
  lines->clear();
  for (size_t i = file.entries.size(); i-- > 0;) lines->push_back(file.entries.Text(i));
  return true;
}
