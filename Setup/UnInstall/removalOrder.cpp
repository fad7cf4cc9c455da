// The order in which a removal takes a log's lines, and the log rewritten in that order.
#include "Setup/UnInstall/removalOrder.hpp"

#include <cstring>
#include <iterator>
#include <utility>

#include "Setup/Common/durableFile.hpp"
#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Common/windowsValues.hpp"
#include "Setup/UnInstall/removalPath.hpp"
#include "Setup/UnInstall/uninstallCommandLine.hpp"
#include "Setup/WinApp/pathText.hpp"

#include <algorithm>

namespace
{
/// 0 for the log's own line, 2 for the program (extension "exe"), 1 for the others.
int OwnFileRank(const std::wstring &line, const CStringW &logPath)
{
  UninstallLine parsed;
  ParseUninstallLine(line.c_str(), parsed);
  CStringW path(parsed.payload.c_str());
  if (SamePath(path, logPath)) return 0;
  int dot = path.ReverseFind(L'.');
  return dot > LastPathSeparator(path) && path.Mid(dot + 1).CompareNoCase(L"exe") == 0 ? 2 : 1;
}
} // namespace

RemovalOrder OrderForRemoval(std::vector<std::wstring> entries, const CStringW &logPath, const CStringW &appName)
{
  RemovalOrder order;
  CStringW entryKey = CStringW(AddRemoveProgramsKeys) + appName;
  // Once, not again for each F line (SamePath).
  std::wstring ownKey = WindowsPathKey(WithoutExtension(logPath).Str());
  // The other lines stay in the vector they came in, moved up over those taken out: a large log
  // is not held in two vectors.
  order.rest = std::move(entries);
  std::vector<std::wstring> explorer;
  size_t kept = 0;
  for (std::wstring &text : order.rest)
  {
    if (text.empty()) continue;
    UninstallLine line;
    bool parsed = ParseUninstallLine(text.c_str(), line);
    CStringW payload(parsed ? line.payload.c_str() : L"");
    std::vector<std::wstring> *group = nullptr;
    if (parsed && line.kind == LogKindProfile)
      group = &order.profile;
    else if (parsed && !logPath.IsEmpty() && line.kind == LogKindFolder &&
             IsPathBelow(logPath, payload, PathBelow::Strictly))
      group = &order.holding;
    else if (parsed && !logPath.IsEmpty() && line.kind == LogKindFile &&
             WindowsPathKey(WithoutExtension(payload).Str()) == ownKey)
      group = &order.ownFiles;
    else if (parsed && !logPath.IsEmpty() && line.kind == LogKindMachineKey && payload.CompareNoCase(entryKey) == 0)
      group = &order.entry;
    // A Game Explorer entry is undone through the library it names, which lies in the install
    // folder: the entries go to the end of `rest`, which is taken from its end, so that they
    // find the library though a repair wrote its file's line after theirs.
    else if (parsed && line.kind == LogKindGameExplorer)
      group = &explorer;
    if (group)
    {
      group->push_back(std::move(text));
      continue;
    }
    std::wstring &slot = order.rest[kept++];
    if (&slot != &text) slot = std::move(text);
  }
  order.rest.resize(kept);
  for (std::wstring &text : explorer) order.rest.push_back(std::move(text));
  // The log goes first: without it the program finishes from its entry. The program goes last:
  // until then the entry starts it.
  std::stable_sort(order.ownFiles.begin(), order.ownFiles.end(),
    [&](const std::wstring &a, const std::wstring &b) { return OwnFileRank(a, logPath) < OwnFileRank(b, logPath); });
  return order;
}

namespace
{
/// The bytes of `line` in UTF-8, as AppendUtf8Line writes it (a surrogate pair's two units take
/// four).
size_t Utf8Bytes(const std::wstring &line)
{
  size_t bytes = 0;
  for (wchar_t c : line)
  {
    unsigned code = static_cast<unsigned>(c);
    bytes += code < 0x80 ? 1 : code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) ? 2 : code < 0x10000 ? 3 : 4;
  }
  return bytes;
}
} // namespace

std::string RemovalLogBytes(const std::string &nameLine, const RemovalOrder &order, bool closed,
  std::vector<uint64_t> &restStarts)
{
  // A name that begins with the mark's bytes keeps them behind a mark of its own: the reader
  // skips one.
  std::string bytes = GetBOMLength(nameLine.data(), nameLine.size()) ? std::string(std::begin(Utf8Bom), std::end(Utf8Bom)) : std::string();
  bytes += nameLine + LogLineEnd;
  for (const std::vector<std::wstring> *group : {&order.profile, &order.holding, &order.ownFiles, &order.entry})
    for (const std::wstring &line : *group) AppendUtf8Line(bytes, line.c_str());
  // Room for it all at once: growing by doubling would hold the bytes twice over at the end.
  size_t lines = order.profile.size() + order.holding.size() + order.ownFiles.size() + order.entry.size() + order.rest.size();
  size_t recordBytes = closed ? std::strlen("Z::\r\n") + std::to_string(2 * lines + 1).size() + 16 : 0;
  size_t size = bytes.size() + recordBytes;
  for (const std::wstring &line : order.rest) size += Utf8Bytes(line) + 2 + recordBytes;
  bytes.reserve(std::min(size, MaxLogFileBytes));
  ClosingRecordWriter records;
  if (closed) records.Append(bytes);
  restStarts.clear();
  restStarts.reserve(order.rest.size());
  for (const std::wstring &line : order.rest)
  {
    // A log the next removal would refuse is not written.
    if (bytes.size() > MaxLogFileBytes) break;
    restStarts.push_back(bytes.size());
    AppendUtf8Line(bytes, line.c_str());
    // Cut before this line, the log ends with the record before it.
    if (closed) records.Append(bytes);
  }
  if (bytes.size() <= MaxLogFileBytes) return bytes;
  restStarts.clear();
  return std::string();
}

namespace
{
/// True when `line` is an F, D or E line whose path lies in the folder of key `folderKey`
/// (ReadRemovalPath).
bool NamesInside(const std::wstring &line, const std::wstring &folderKey)
{
  UninstallLine parsed;
  if (!ParseUninstallLine(line.c_str(), parsed)) return false;
  std::wstring path = parsed.payload;
  if (parsed.kind == LogKindConditionalFile)
  {
    size_t colon = path.find(L':');
    if (colon == std::wstring::npos) return false;
    path = path.substr(colon + 1);
  }
  else if (parsed.kind != LogKindFile && parsed.kind != LogKindFolder)
    return false;
  return ReadRemovalPath(path, folderKey).place == RemovalPath::Inside;
}
} // namespace

void KeepInsideFolder(RemovalOrder &order, const CStringW &folder)
{
  std::wstring folderKey = WindowsPathKey(folder.Str());
  order.profile.clear();
  order.entry.clear();
  for (std::vector<std::wstring> *group : {&order.holding, &order.ownFiles, &order.rest})
    group->erase(std::remove_if(group->begin(), group->end(),
                   [&](const std::wstring &line) { return !NamesInside(line, folderKey); }),
      group->end());
}

CStringW RemovalMarkPath(const CStringW &logPath) { return logPath + L".gone"; }

void AppendRemovalMark(std::vector<std::wstring> &ownFiles, const CStringW &logPath)
{
  CStringW mark = RemovalMarkPath(logPath);
  for (const CStringW &file : {CStringW(ReplacementPath(mark).c_str()), mark})
    ownFiles.push_back(MakeUninstallLine(LogKindFile, file));
}

RemovalOrder OrderWithoutLog(const CStringW &logPath, const CStringW &program, const CStringW &appName)
{
  RemovalOrder order;
  for (const CStringW &file : {logPath + L".new", ReplaceExtension(program, L"csv"), program})
    order.ownFiles.push_back(MakeUninstallLine(LogKindFile, file));
  AppendRemovalMark(order.ownFiles, logPath);
  order.holding.push_back(MakeUninstallLine(LogKindFolder, FolderOfPath(logPath)));
  order.entry.push_back(MakeUninstallLine(LogKindMachineKey, CStringW(AddRemoveProgramsKeys) + appName));
  return order;
}
