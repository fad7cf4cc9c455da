// The order in which a removal takes a log's lines, and the log rewritten in that order.
#include "Setup/UnInstall/removalOrder.hpp"

#include <iterator>

#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Common/windowsValues.hpp"
#include "Setup/WinApp/pathText.hpp"

namespace
{
/// `path` without the extension of its last part.
CStringW WithoutExtension(const CStringW &path)
{
  int dot = path.ReverseFind(L'.');
  return dot > LastPathSeparator(path) ? path.Left(dot) : path;
}
} // namespace

RemovalOrder OrderForRemoval(const std::vector<std::wstring> &entries, const CStringW &logPath, const CStringW &appName)
{
  RemovalOrder order;
  CStringW entryKey = CStringW(AddRemoveProgramsKeys) + appName;
  CStringW ownName = WithoutExtension(logPath);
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
    else if (parsed && !logPath.IsEmpty() && line.kind == LogKindFile && SamePath(WithoutExtension(payload), ownName))
      order.ownFiles.push_back(text);
    else if (parsed && !logPath.IsEmpty() && line.kind == LogKindMachineKey && payload.CompareNoCase(entryKey) == 0)
      order.entry.push_back(text);
    else
      order.rest.push_back(text);
  }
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
