// The order in which a removal takes a log's lines, and the log rewritten in that order.
#include "Setup/UnInstall/removalOrder.hpp"

#include <iterator>

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Common/windowsValues.hpp"
#include "Setup/UnInstall/removalPath.hpp"
#include "Setup/UnInstall/uninstallCommandLine.hpp"
#include "Setup/WinApp/pathText.hpp"

#include <algorithm>

CStringW WithoutExtension(const CStringW &path)
{
  int dot = path.ReverseFind(L'.');
  return dot > LastPathSeparator(path) ? path.Left(dot) : path;
}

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

RemovalOrder OrderForRemoval(const std::vector<std::wstring> &entries, const CStringW &logPath, const CStringW &appName)
{
  RemovalOrder order;
  CStringW entryKey = CStringW(AddRemoveProgramsKeys) + appName;
  // Once, not again for each F line (SamePath).
  std::wstring ownKey = WindowsPathKey(WithoutExtension(logPath).Str());
  for (const std::wstring &text : entries)
  {
    if (text.empty()) continue;
    UninstallLine line;
    bool parsed = ParseUninstallLine(text.c_str(), line);
    CStringW payload(parsed ? line.payload.c_str() : L"");
    if (parsed && line.kind == LogKindProfile)
      order.profile.push_back(text);
    else if (parsed && !logPath.IsEmpty() && line.kind == LogKindFolder && IsPathBelow(logPath, payload))
      order.holding.push_back(text);
    else if (parsed && !logPath.IsEmpty() && line.kind == LogKindFile &&
             WindowsPathKey(WithoutExtension(payload).Str()) == ownKey)
      order.ownFiles.push_back(text);
    else if (parsed && !logPath.IsEmpty() && line.kind == LogKindMachineKey && payload.CompareNoCase(entryKey) == 0)
      order.entry.push_back(text);
    else
      order.rest.push_back(text);
  }
  // A Game Explorer entry is undone through the library it names, which lies in the install
  // folder: the entries go to the end of `rest`, which is taken from its end, so that they find
  // the library though a repair wrote its file's line after theirs.
  std::stable_partition(order.rest.begin(), order.rest.end(), [](const std::wstring &text) {
    return !(text.size() > 1 && text[0] == LogKindGameExplorer && text[1] == L':');
  });
  // The log goes first: without it the program finishes from its entry. The program goes last:
  // until then the entry starts it.
  std::stable_sort(order.ownFiles.begin(), order.ownFiles.end(),
    [&](const std::wstring &a, const std::wstring &b) { return OwnFileRank(a, logPath) < OwnFileRank(b, logPath); });
  return order;
}

std::string RemovalLogBytes(const std::string &nameLine, const RemovalOrder &order, bool closed,
  std::vector<uint64_t> &restStarts)
{
  // A name that begins with the mark's bytes keeps them behind a mark of its own: the reader
  // skips one.
  std::string bytes = GetBOMLength(nameLine.data(), nameLine.size()) ? std::string(std::begin(Utf8Bom), std::end(Utf8Bom)) : std::string();
  bytes += nameLine + LogLineEnd;
  for (const std::vector<std::wstring> *group : {&order.profile, &order.holding, &order.ownFiles, &order.entry})
    for (const std::wstring &line : *group) AppendUtf8Line(bytes, line.c_str());
  size_t restLines = order.rest.size();
  if (closed) AppendClosingRecord(bytes, &restLines);
  restStarts.clear();
  restStarts.reserve(order.rest.size());
  for (const std::wstring &line : order.rest)
  {
    restStarts.push_back(bytes.size());
    AppendUtf8Line(bytes, line.c_str());
  }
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

RemovalOrder OrderWithoutLog(const CStringW &logPath, const CStringW &program, const CStringW &appName)
{
  RemovalOrder order;
  for (const CStringW &file : {logPath + L".new", ReplaceExtension(program, L"csv"), program})
    order.ownFiles.push_back(MakeUninstallLine(LogKindFile, file));
  order.holding.push_back(MakeUninstallLine(LogKindFolder, FolderOfPath(logPath)));
  order.entry.push_back(MakeUninstallLine(LogKindMachineKey, CStringW(AddRemoveProgramsKeys) + appName));
  return order;
}
