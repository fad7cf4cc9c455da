// The uninstall program's replay of a log.
#include "Setup/UnInstall/uninstallReplay.hpp"

#include <cwchar>

#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/uninstallLog.hpp"

namespace
{
/// True when `line` is a P line (the first pass takes them).
bool IsProfileLine(const std::wstring &line)
{
  return !line.empty() && (line[0] == LogKindProfile || line[0] == L'p');
}
} // namespace

void UninstallReplay::ReplayUninstallLog(const std::vector<std::wstring> &lines)
{
  for (bool profilePass : {true, false})
    for (const std::wstring &line : lines)
      if (IsProfileLine(line) == profilePass)
        ProcessUninstallLine(line.c_str());
}

void UninstallReplay::ProcessUninstallLine(const wchar_t *line)
{
  UninstallLine parsed;
  if (!ParseUninstallLine(line, parsed)) return;
  if (ProcessCommonUninstallLine(_platform.Removal(), parsed)) return;
  const wchar_t *payload = parsed.payload.c_str();
  switch (parsed.kind)
  {
  case LogKindClassesKey: RemoveRegistryEntry(HkeyClassesRoot, payload); break;
  case LogKindMachineKey: RemoveRegistryEntry(HkeyLocalMachine, payload); break;
  case LogKindUserValue: RemoveRegistryEntry(HkeyCurrentUser, payload); break;
  case LogKindMachineValue:
    if (!_upgradeMode) RemoveRegistryValue(_platform.Removal(), HkeyLocalMachine, payload);
    break;
  case LogKindConditionalFile:
  {
    size_t colon = parsed.payload.find(L':');
    if (colon == std::wstring::npos) break;
    std::wstring condition = parsed.payload.substr(0, colon);
    if (CheckFileCondition(_platform, condition.c_str(), _installFolder))
      DeleteFileIfExists(_platform.Removal(), payload + colon + 1);
    break;
  }
  case LogKindProfile: _userDirs.AddLine(payload); break;
  case LogKindFirewall: _platform.RemoveFirewallEntry(payload); break;
  default: break;
  }
}

void UninstallReplay::RemoveRegistryEntry(RegistryRoot root, const wchar_t *payload)
{
  if (_upgradeMode) return;
  const wchar_t *colon = std::wcschr(payload, L':');
  if (!colon)
  {
    DeleteRegistryTree(_platform.Removal(), root, payload, false);
    return;
  }
  // Values are recorded under HKEY_CURRENT_USER only. A key that does not open leaves nothing
  // to do; the key itself stays.
  std::wstring key(payload, colon);
  _platform.Removal().DeleteValue(HkeyCurrentUser, key.c_str(), colon + 1);
}

bool CheckFileCondition(IUninstallPlatform &platform, const wchar_t *condition, const wchar_t *folder)
{
  if (!condition || !*condition) return true;
  bool negated = condition[0] == L'!';
  CStringW path = CStringW(folder) + L"\\" + (negated ? condition + 1 : condition);
  return platform.IsFileReadable(path) != negated;
}
