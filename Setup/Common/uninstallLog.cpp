// The uninstall log file: byte-order marks, lines, and the setup program's line dispatcher.
#include "Setup/Common/uninstallLog.hpp"

#include <cstring>
#include <cwchar>

#include "Es/Strings/codePage.hpp"
#include "Es/Strings/rString.hpp"
#include "Setup/Common/removalActions.hpp"

namespace
{
bool StartsWith(const char *text, size_t size, const unsigned char *mark, size_t markSize)
{
  return size >= markSize && std::memcmp(text, mark, markSize) == 0;
}

/// The line from `begin` to `end` without a CR that ends it.
std::string LineWithoutCr(const char *begin, const char *end)
{
  if (end > begin && end[-1] == '\r') --end;
  return std::string(begin, end);
}

/// True when the line from `begin` to `end` can be one the setup program wrote.
bool IsSoundLine(const char *begin, const char *end)
{
  size_t size = static_cast<size_t>(end - begin);
  return size <= MaxLogLineBytes + 1 && !std::memchr(begin, '\0', size);
}
} // namespace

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

UninstallLogText SplitUninstallLog(const char *bytes, size_t size)
{
  UninstallLogText log;
  if (!bytes) return log;
  const char *p = bytes + GetBOMLength(bytes, size);
  const char *end = bytes + size;
  const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
  if (lineEnd)
  {
    log.hasAppName = true;
    log.nameDamaged = !IsSoundLine(p, lineEnd);
    if (!log.nameDamaged) log.appName = LineWithoutCr(p, lineEnd);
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
    const char *stop = lineEnd ? lineEnd : end;
    if (IsSoundLine(p, stop))
      log.entries.push_back(LineWithoutCr(p, stop));
    else
      ++log.droppedLines;
    p = lineEnd ? lineEnd + 1 : end;
  }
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
