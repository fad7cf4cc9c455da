// Shortcuts: the S items made into shell links in the Start-menu program group, on the desktop
// and in the Send To folder, each link and each folder made for it recorded in the item's logs.
#include <vector>

#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"
#include "Setup/WinApp/pathText.hpp"
#include "Setup/Common/uninstallLog.hpp"

namespace
{
/// Which of the three lists a creator works on.
enum class ShortcutPlace
{
  StartMenu, ///< the program group below the Start menu's programs; items are conditional
  Desktop,   ///< the desktop; items are conditional
  SendTo,    ///< the Send To folder; items always go
};

/// The link file name of a shortcut named `name`: a colon cannot stand in a file name, so each
/// one becomes a blank (the description keeps it).
CStringW LinkFileName(const CStringW &name)
{
  CStringW file = name;
  file.Replace(L':', L' ');
  return file + L".lnk";
}

/// The levels of `folder` (a full path) that the installation makes or made before, outermost
/// first: those missing now, and those an earlier installation recorded, up to the first level
/// that was there before (the shell's own folder).
std::vector<CStringW> InstallationLevels(CSetupObject &setup, const CStringW &folder)
{
  std::vector<CStringW> levels;
  for (int at = folder.GetLength(); at > 0; --at)
  {
    if (at < folder.GetLength() && folder.GetAt(at) != L'\\' && folder.GetAt(at) != L'/') continue;
    CStringW level = folder.Left(at);
    if (setup._platform.PathExists(level) && !setup._installationRecord.MadeFolder(level)) break;
    levels.insert(levels.begin(), level);
  }
  return levels;
}

/// The shell folder of `place`, for the log.
const wchar_t *ShellFolderName(ShortcutPlace place)
{
  switch (place)
  {
  case ShortcutPlace::StartMenu: return L"Start menu";
  case ShortcutPlace::Desktop: return L"desktop";
  default: return L"Send To";
  }
}

void CreateShortcuts(CSetupObject &setup, ShortcutPlace place)
{
  const COwnedArray<CSetupFileItem> &items = place == ShortcutPlace::StartMenu ? setup._startMenuShortcuts
    : place == ShortcutPlace::Desktop ? setup._desktopShortcuts : setup._sendToShortcuts;
  if (items.IsEmpty()) return;
  ISystemIntegration &shell = setup._platform.Integration();
  bool allUsers = setup._allUsers != 0;
  SetupShellFolder folder = SetupFolderSendTo;
  if (place == ShortcutPlace::StartMenu) folder = allUsers ? SetupFolderCommonPrograms : SetupFolderPrograms;
  if (place == ShortcutPlace::Desktop) folder = allUsers ? SetupFolderCommonDesktop : SetupFolderDesktop;
  CStringW destination;
  if (!shell.ShellFolderPath(folder, destination))
  {
    setup.Warn(L"shortcut folder", ShellFolderName(place));
    return;
  }
  destination += L"\\";
  if (place == ShortcutPlace::StartMenu) destination += setup._programGroup + L"\\";

  CStringW installFolder;
  EnsureTrailingBackslash(installFolder, setup._installFolder);
  for (int i = 0; i < items.GetSize(); ++i)
  {
    const CSetupFileItem &item = *items[i];
    if (place != ShortcutPlace::SendTo && !setup.CheckCondition(item._condition, CStringW())) continue;
    CStringW link = destination + LinkFileName(item._source);
    // Only the folders the installation made are recorded: the shell's own folders (the
    // desktop, the Start menu) are the user's and stay, even when the uninstall leaves them
    // empty.
    // Each folder and the link are recorded before they are made: a log cut short right
    // after still names them.
    std::vector<CStringW> made = InstallationLevels(setup, FolderOfPath(link));
    for (const CStringW &level : made)
    {
      setup._installationRecord.AddFolder(level);
      for (const CStringW &log : item._logNames) setup.AddLogEntry(log, LogKindFolder, level);
    }
    if (!setup.CreatePath(CStringW(), link, true))
    {
      setup.Warn(L"shortcut folder", FolderOfPath(link));
      return;
    }
    // A level whose name the system refused was not made, whatever CreatePath says.
    for (const CStringW &level : made)
      if (!setup._platform.PathExists(level))
        for (const CStringW &log : item._logNames) setup.WithdrawLogEntry(log, LogKindFolder, level);
    std::vector<CStringW> recorded;
    for (const CStringW &log : item._logNames)
      if (setup.AddLogEntry(log, LogKindFile, link)) recorded.push_back(log);
    SetupShortcut shortcut;
    shortcut.link = link;
    shortcut.target = installFolder + item._destination;
    shortcut.description = item._source;
    shortcut.arguments = item._arguments;
    shortcut.folder = FolderOfPath(shortcut.target);
    if (!item._icon.IsEmpty()) shortcut.icon = installFolder + item._icon;
    shortcut.iconIndex = item._iconIndex < 0 ? 0 : item._iconIndex;
    // A link that was not made is not listed: the log lists only what the installation made.
    if (!shell.CreateShortcut(shortcut))
    {
      for (const CStringW &log : recorded) setup.WithdrawLogEntry(log, LogKindFile, link);
      setup.Warn(L"shortcut", link);
    }
  }
}
} // namespace

void CSetupObject::CreateStartMenuShortcuts() { CreateShortcuts(*this, ShortcutPlace::StartMenu); }
void CSetupObject::CreateDesktopShortcuts() { CreateShortcuts(*this, ShortcutPlace::Desktop); }
void CSetupObject::CreateSendToShortcuts() { CreateShortcuts(*this, ShortcutPlace::SendTo); }
