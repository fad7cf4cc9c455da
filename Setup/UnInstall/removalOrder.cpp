// The order in which a removal takes a log's lines, and the log rewritten in that order.
#include "Setup/UnInstall/removalOrder.hpp"

#include <array>
#include <cstring>
#include <functional>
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

std::vector<std::wstring> RemovalOrder::Texts(const Lines &group) const
{
  std::vector<std::wstring> texts;
  for (LogLines::Ref line : group) texts.push_back(Text(line));
  return texts;
}

RemovalOrder OrderForRemoval(LogEntries entries, const CStringW &logPath, const CStringW &appName)
{
  RemovalOrder order;
  order.lines = std::move(entries.lines);
  CStringW entryKey = CStringW(AddRemoveProgramsKeys) + appName;
  // Once, not again for each F line (SamePath).
  std::wstring ownKey = WindowsPathKey(WithoutExtension(logPath).Str());
  // The other lines stay in the vector they came in, moved up over those taken out: a large log
  // is not held in two vectors.
  order.rest = std::move(entries.refs);
  RemovalOrder::Lines explorer;
  size_t kept = 0;
  for (LogLines::Ref ref : order.rest)
  {
    std::wstring text = order.Text(ref);
    if (text.empty()) continue;
    UninstallLine line;
    bool parsed = ParseUninstallLine(text.c_str(), line);
    CStringW payload(parsed ? line.payload.c_str() : L"");
    RemovalOrder::Lines *group = nullptr;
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
      group->push_back(ref);
      continue;
    }
    order.rest[kept++] = ref;
  }
  order.rest.resize(kept);
  order.rest.insert(order.rest.end(), explorer.begin(), explorer.end());
  // The log goes first: without it the program finishes from its entry. The program goes last:
  // until then the entry starts it.
  std::stable_sort(order.ownFiles.begin(), order.ownFiles.end(), [&](LogLines::Ref a, LogLines::Ref b) {
    return OwnFileRank(order.Text(a), logPath) < OwnFileRank(order.Text(b), logPath);
  });
  return order;
}

namespace
{
/// The groups written before `rest`, in the order of the file.
std::array<const RemovalOrder::Lines *, 4> HeadGroups(const RemovalOrder &order)
{
  return {&order.profile, &order.holding, &order.ownFiles, &order.entry};
}

/// The lines before `rest`, the name included.
size_t HeadLines(const RemovalOrder &order)
{
  size_t lines = 1;
  for (const RemovalOrder::Lines *group : HeadGroups(order)) lines += group->size();
  return lines;
}

/// The bytes that rest line `i` takes in the rewrite after `headLines` lines, with the record
/// after it when `closed`: that record counts the lines before it, the first record included.
size_t RestLineSize(const RemovalOrder &order, size_t i, size_t headLines, bool closed)
{
  size_t bytes = order.lines.Utf8Size(order.rest[i]) + std::strlen(LogLineEnd);
  return closed ? bytes + ClosingRecordWriter::RecordSize(headLines + 2 * i + 2) : bytes;
}
} // namespace

uint64_t RemovalLogCuts::Before(const RemovalOrder &order, size_t i)
{
  _end -= RestLineSize(order, i, _headLines, _closed);
  return _end;
}

std::string RemovalLogBytes(const std::string &nameLine, const RemovalOrder &order, bool closed, RemovalLogCuts &cuts)
{
  // A name that begins with the mark's bytes keeps them behind a mark of its own: the reader
  // skips one.
  size_t mark = GetBOMLength(nameLine.data(), nameLine.size()) ? sizeof(Utf8Bom) : 0;
  size_t headLines = HeadLines(order);
  size_t size = mark + nameLine.size() + std::strlen(LogLineEnd);
  for (const RemovalOrder::Lines *group : HeadGroups(order))
    for (LogLines::Ref ref : *group) size += order.lines.Utf8Size(ref) + std::strlen(LogLineEnd);
  if (closed) size += ClosingRecordWriter::RecordSize(headLines);
  for (size_t i = 0; i < order.rest.size(); ++i) size += RestLineSize(order, i, headLines, closed);
  // A log the next removal would refuse is not written.
  cuts = RemovalLogCuts();
  if (size > MaxLogFileBytes) return std::string();
  std::string bytes;
  bytes.reserve(size);
  bytes.append(reinterpret_cast<const char *>(Utf8Bom), mark);
  bytes += nameLine + LogLineEnd;
  for (const RemovalOrder::Lines *group : HeadGroups(order))
    for (LogLines::Ref ref : *group) order.lines.AppendTo(bytes, ref);
  ClosingRecordWriter records;
  if (closed) records.Append(bytes);
  for (LogLines::Ref ref : order.rest)
  {
    order.lines.AppendTo(bytes, ref);
    // Cut before this line, the log ends with the record before it.
    if (closed) records.Append(bytes);
  }
  cuts = RemovalLogCuts(bytes.size(), headLines, closed);
  return bytes;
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

/// The hash of a WindowsPathKey.
uint64_t KeyHash(const std::wstring &key) { return Fnv1aHash(key.data(), key.size() * sizeof(wchar_t)); }
} // namespace

void KeepInsideFolder(RemovalOrder &order, const CStringW &folder)
{
  std::wstring folderKey = WindowsPathKey(folder.Str());
  order.profile.clear();
  order.entry.clear();
  for (RemovalOrder::Lines *group : {&order.holding, &order.ownFiles, &order.rest})
    group->erase(std::remove_if(group->begin(), group->end(),
                   [&](LogLines::Ref line) { return !NamesInside(order.Text(line), folderKey); }),
      group->end());
}

std::vector<uint64_t> NamedPathHashes(const RemovalOrder &order, const CStringW &folder)
{
  std::wstring base = FolderKeyPrefix(folder);
  // Gives `named` the key of each path below the folder that a line names.
  auto forEachKey = [&](const std::function<void(const std::wstring &)> &named) {
    for (const RemovalOrder::Lines *group : {&order.holding, &order.ownFiles, &order.rest})
      for (LogLines::Ref ref : *group)
      {
        UninstallLine line;
        if (!ParseUninstallLine(order.Text(ref).c_str(), line)) continue;
        if (line.kind == LogKindConditionalFile) line.payload.erase(0, line.payload.find(L':') + 1);
        else if (line.kind != LogKindFile && line.kind != LogKindFolder) continue;
        std::wstring key = WindowsPathKey(line.payload);
        if (IsKeyBelow(key, base, PathBelow::Strictly)) named(key);
      }
  };
  // Counted first, then made at their number: growing by doubling could take twice the room.
  size_t count = 0;
  forEachKey([&](const std::wstring &) { ++count; });
  std::vector<uint64_t> hashes;
  hashes.reserve(count);
  forEachKey([&](const std::wstring &key) { hashes.push_back(KeyHash(key)); });
  std::sort(hashes.begin(), hashes.end());
  hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
  return hashes;
}

bool NamesPath(const std::vector<uint64_t> &hashes, const CStringW &path)
{
  return std::binary_search(hashes.begin(), hashes.end(), KeyHash(WindowsPathKey(path.Str())));
}

CStringW RemovalMarkPath(const CStringW &logPath) { return logPath + L".gone"; }

void AppendRemovalMark(RemovalOrder &order, const CStringW &logPath)
{
  CStringW mark = RemovalMarkPath(logPath);
  for (const CStringW &file : {CStringW(ReplacementPath(mark).c_str()), mark})
    order.ownFiles.push_back(order.lines.Add(MakeUninstallLine(LogKindFile, file)));
}

RemovalOrder OrderWithoutLog(const CStringW &logPath, const CStringW &program, const CStringW &appName)
{
  RemovalOrder order;
  for (const CStringW &file : {logPath + L".new", ReplaceExtension(program, L"csv"), program})
    order.ownFiles.push_back(order.lines.Add(MakeUninstallLine(LogKindFile, file)));
  AppendRemovalMark(order, logPath);
  order.holding.push_back(order.lines.Add(MakeUninstallLine(LogKindFolder, FolderOfPath(logPath))));
  order.entry.push_back(order.lines.Add(MakeUninstallLine(LogKindMachineKey, CStringW(AddRemoveProgramsKeys) + appName)));
  return order;
}
