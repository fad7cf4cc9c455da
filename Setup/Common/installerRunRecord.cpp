// The record of a run's temporary installer folder, and the clean-up of the folders of killed runs.
#include "Setup/Common/installerRunRecord.hpp"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/WinApp/pathText.hpp"

namespace
{
/// What ends a run folder's name before the run's.
const wchar_t RunFolderMark[] = L" - Installer ";
/// Digits of a run's name.
constexpr int RunNameDigits = 8;

/// A record read: its games and files, each as written.
struct RunRecord
{
  std::vector<CStringW> games;
  std::vector<CStringW> files;
};

RunRecord ParseRunRecord(const std::string &bytes)
{
  RunRecord record;
  for (size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
  {
    size_t stop = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
    if (!IsUtf8Text(bytes.data() + start, stop - start)) continue;
    std::wstring text = Utf8ToWide(bytes.data() + start, static_cast<int>(stop - start));
    UninstallLine line;
    if (!ParseUninstallLine(text.c_str(), line)) continue;
    if (line.kind == RunRecordGame) record.games.push_back(CStringW(line.payload.c_str()));
    if (line.kind == RunRecordFile) record.files.push_back(CStringW(line.payload.c_str()));
  }
  return record;
}

/// True when `path` lies below `folder` with no link between them.
bool BelowWithoutLinks(IRemovalPlatform &removal, const CStringW &path, const CStringW &folder)
{
  if (!IsPathBelow(path, folder, PathBelow::Strictly)) return false;
  for (CStringW part = FolderOfPath(path); !SamePath(part, folder); part = FolderOfPath(part))
    if (!IsPathBelow(part, folder, PathBelow::Strictly) || removal.IsLink(part)) return false;
  return true;
}

/// Takes what the record of the run folder `folder` names, then the record and the folder.
void RemoveRunFolder(IRemovalPlatform &removal, const CStringW &folder, const RunRecord &record)
{
  std::vector<CStringW> holders;
  for (const CStringW &file : record.files)
  {
    CStringW path = folder + L"\\" + file;
    if (!BelowWithoutLinks(removal, path, folder)) continue;
    if (!removal.IsLink(path)) removal.MakeWritable(path);
    removal.RemoveFile(path);
    for (CStringW part = FolderOfPath(path); !SamePath(part, folder); part = FolderOfPath(part)) holders.push_back(part);
  }
  // The deepest first: each empties the one above it.
  std::sort(holders.begin(), holders.end(),
    [](const CStringW &a, const CStringW &b) { return a.GetLength() > b.GetLength(); });
  for (const CStringW &holder : holders) RemoveEmptyDirectory(removal, holder);
  removal.RemoveFile(folder + L"\\" + InstallerRunRecordName);
  RemoveEmptyDirectory(removal, folder);
}
} // namespace

void AppendRunRecordLine(std::string &bytes, wchar_t kind, const wchar_t *text)
{
  AppendUtf8Line(bytes, MakeUninstallLine(kind, text).c_str());
}

bool IsInstallerRunFolderName(const CStringW &name)
{
  int mark = static_cast<int>(std::wcslen(RunFolderMark));
  int at = name.GetLength() - RunNameDigits - mark;
  if (at < 0 || name.Mid(at, mark).CompareNoCase(RunFolderMark) != 0) return false;
  for (int i = at + mark; i < name.GetLength(); ++i)
    if (name.GetAt(i) == 0 || !std::wcschr(L"0123456789ABCDEF", name.GetAt(i))) return false;
  return true;
}

void RemoveKilledInstallerRuns(IRemovalPlatform &removal, const CStringW &tempFolder, const CStringW &ownName,
  const RunRecordReader &read, const HeldGameTest &holds)
{
  std::vector<RemovalFolderEntry> entries;
  if (tempFolder.IsEmpty() || !removal.ListFolder(tempFolder, entries)) return;
  for (const RemovalFolderEntry &entry : entries)
  {
    CStringW name(entry.name.c_str());
    if (!entry.isFolder || entry.isLink || !IsInstallerRunFolderName(name) || name.CompareNoCase(ownName) == 0) continue;
    CStringW folder = tempFolder + name;
    std::string bytes;
    if (!read(folder + L"\\" + InstallerRunRecordName, bytes)) continue;
    RunRecord record = ParseRunRecord(bytes);
    if (record.games.empty() || !std::all_of(record.games.begin(), record.games.end(), holds)) continue;
    RemoveRunFolder(removal, folder, record);
  }
}
