// The uninstall program's replay of a log.
#include "Setup/UnInstall/uninstallReplay.hpp"

#include <cwchar>

#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/UnInstall/removalPath.hpp"

void UninstallReplay::ReplayUninstallLog(const RemovalOrder &order, const std::function<void(size_t)> &restDone,
  const std::function<void()> &beforeLog)
{
  // Each line decoded as it is taken: the log's lines stay in its bytes.
  auto take = [&](LogLines::Ref ref) {
    std::wstring line = order.Text(ref);
    _platform.KillPoint(line.c_str());
    ProcessUninstallLine(line.c_str());
  };
  auto newestFirst = [&](const RemovalOrder::Lines &lines) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) take(*line);
  };
  newestFirst(order.profile);
  for (size_t i = order.rest.size(); i-- > 0;)
  {
    take(order.rest[i]);
    if (restDone) restDone(i);
  }
  if (beforeLog) beforeLog();
  for (LogLines::Ref line : order.ownFiles) take(line);
  newestFirst(order.holding);
  newestFirst(order.entry);
}

void UninstallReplay::ProcessUninstallLine(const wchar_t *line)
{
  UninstallLine parsed;
  if (!ParseUninstallLine(line, parsed) || !MayFollow(parsed)) return;
  IRemovalPlatform &removal = _platform.Removal();
  const wchar_t *payload = parsed.payload.c_str();
  bool undone = true;
  if (ProcessCommonUninstallLine(removal, parsed, &undone))
  {
    // A file type, a Game Explorer entry or a file type's value that the system refused to
    // give up.
    if (!undone) Left(payload);
    if (parsed.kind == LogKindFile) LeftWithCompanions(payload);
    // A folder that still holds something is kept on purpose (the user's files in it).
    if (parsed.kind == LogKindFolder && removal.PathExists(payload) && IsDirectoryEmpty(removal, payload))
      Left(payload);
    return;
  }
  switch (parsed.kind)
  {
  case LogKindClassesKey: CheckRegistryAnswer(RemoveRegistryEntry(HkeyClassesRoot, payload), payload); break;
  case LogKindMachineKey: CheckRegistryAnswer(RemoveRegistryEntry(HkeyLocalMachine, payload), payload); break;
  case LogKindUserValue: CheckRegistryAnswer(RemoveRegistryEntry(HkeyCurrentUser, payload), payload); break;
  case LogKindMachineValue:
    if (!_upgradeMode) CheckRegistryAnswer(RemoveRegistryValue(_platform.Removal(), HkeyLocalMachine, payload), payload);
    break;
  case LogKindConditionalFile:
  {
    size_t colon = parsed.payload.find(L':');
    if (colon == std::wstring::npos) break;
    std::wstring condition = parsed.payload.substr(0, colon);
    if (!CheckFileCondition(_platform, condition.c_str(), _installFolder)) break;
    DeleteFileIfExists(removal, payload + colon + 1);
    LeftWithCompanions(payload + colon + 1);
    break;
  }
  case LogKindProfile: _userDirs.AddLine(payload); break;
  case LogKindFirewall:
    if (!_platform.RemoveFirewallEntry(payload)) Left(payload);
    break;
  default: break;
  }
}

long UninstallReplay::RemoveRegistryEntry(RegistryRoot root, const wchar_t *payload)
{
  if (_upgradeMode) return RemovalOk;
  const wchar_t *colon = std::wcschr(payload, L':');
  if (!colon) return DeleteRegistryTree(_platform.Removal(), root, payload, false);
  // Values are recorded under HKEY_CURRENT_USER only. A key that does not open leaves nothing
  // to do; the key itself stays.
  std::wstring key(payload, colon);
  return _platform.Removal().DeleteValue(HkeyCurrentUser, key.c_str(), colon + 1);
}

bool UninstallReplay::MayFollow(const UninstallLine &line)
{
  std::wstring path = line.payload;
  if (line.kind == LogKindConditionalFile)
  {
    size_t colon = path.find(L':');
    if (colon == std::wstring::npos) return true;
    path.erase(0, colon + 1);
  }
  else if (line.kind != LogKindFile && line.kind != LogKindFolder)
    return true;
  RemovalPath read = ReadRemovalPath(path, _folderKey);
  IRemovalPlatform &removal = _platform.Removal();
  if (read.place != RemovalPath::Refused && ReachedWithoutLinks(removal, path, read.walkFrom)) return true;
  FrameLogError("Reached through a link, or through a name that Windows reads otherwise: %s", WideToUtf8(path.c_str()).Data());
  if (removal.PathExists(path.c_str())) Left(path.c_str());
  return false;
}

void UninstallReplay::Left(const wchar_t *payload)
{
  FrameLogError("Not removed: %s", WideToUtf8(payload).Data());
  _leftovers.push_back(payload);
}

void UninstallReplay::LeftWithCompanions(const wchar_t *path)
{
  // A file a killed or failed copy kept aside, or wrote beside, is the installation's as much
  // as the file itself: one that stays is a leftover of the removal, never the player's.
  for (const std::wstring &file : {std::wstring(path), CopyTempPath(path), KeptAsidePath(path)})
    if (_platform.Removal().PathExists(file.c_str())) Left(file.c_str());
}

void UninstallReplay::CheckRegistryAnswer(long answer, const wchar_t *payload)
{
  if (!RegistryAnswerUndone(answer)) Left(payload);
}

bool CheckFileCondition(IUninstallPlatform &platform, const wchar_t *condition, const wchar_t *folder)
{
  if (!condition || !*condition) return true;
  bool negated = condition[0] == L'!';
  CStringW path = CStringW(folder) + L"\\" + (negated ? condition + 1 : condition);
  return platform.IsFileReadable(path) != negated;
}
