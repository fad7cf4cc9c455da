// Folder macros, the install folder of the I line, and item conditions.
#include "Setup/Setup/Script/scriptCommands.hpp"
#include "Setup/Setup/State/setupObject.hpp"

namespace
{
/// Where Windows keeps the current user's special folders.
const wchar_t ShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
/// Bytes read of a Shell Folders value and of the I line's registry value; longer values are
/// not taken.
constexpr int FolderValueBytes = 260;

/// A Shell Folders value of the current user, or `fallback`.
CStringW ShellFolder(ISetupPlatform &platform, const wchar_t *valueName, const wchar_t *fallback)
{
  CStringW folder;
  if (platform.ReadRegistryText(HkeyCurrentUser, ShellFolders, valueName, FolderValueBytes, folder)) return folder;
  return fallback;
}

bool IsOneOf(const CStringW &name, std::initializer_list<const wchar_t *> names)
{
  for (const wchar_t *candidate : names)
    if (name.CompareNoCase(candidate) == 0) return true;
  return false;
}

/// The folder of a macro, before its argument is appended; false for a macro without one.
bool MacroFolder(ISetupPlatform &platform, const CStringW &macro, CStringW &folder)
{
  if (IsOneOf(macro, {L"documents"})) folder = ShellFolder(platform, L"Personal", L"%userprofile%\\My Documents");
  else if (IsOneOf(macro, {L"allusersdocuments"}))
  {
    folder = platform.CommonDocumentsFolder();
    if (folder.IsEmpty()) folder = L"%ALLUSERSPROFILE%\\My Documents";
  }
  else if (IsOneOf(macro, {L"desktop"})) folder = ShellFolder(platform, L"Desktop", L"%userprofile%\\Desktop");
  else if (IsOneOf(macro, {L"temp", L"tmp"})) folder = L"%temp%\\";
  else if (IsOneOf(macro, {L"S", L"programs", L"programfiles"})) folder = L"%ProgramFiles%\\";
  else if (IsOneOf(macro, {L"Sx86", L"programs(x86)", L"programfiles(x86)"}))
    folder = platform.HasEnvironmentVariable(L"ProgramFiles(x86)") ? L"%ProgramFiles(x86)%\\" : L"%ProgramFiles%\\";
  else return false;
  return true;
}
} // namespace

CStringW CSetupObject::ResolveFolderMacro(const CStringW &macro, const CStringW &argument)
{
  if (macro.CompareNoCase(L"N") == 0) return _platform.ExpandEnvironment(argument);
  CStringW folder;
  if (!MacroFolder(_platform, macro, folder)) return argument;
  CStringW path, result;
  EnsureTrailingBackslash(path, folder);
  RemoveTrailingBackslash(result, _platform.ExpandEnvironment(path + argument));
  return result;
}

bool CSetupObject::CheckCondition(const CStringW &condition, const CStringW &baseFolder)
{
  if (condition.IsEmpty()) return true;
  CStringW folder;
  EnsureTrailingBackslash(folder, baseFolder.IsEmpty() ? _installFolder : baseFolder);
  if (condition.GetAt(0) == L'!') return !_platform.CanOpenForRead(folder + condition.Mid(1));
  return _platform.CanOpenForRead(folder + condition);
}

void ParseInstallFolderLine(CSetupObject &setup, const ScriptLine &line)
{
  // "N" takes a path whose drive colon split it into two fields.
  bool drivePath = line.GetField(1).CompareNoCase(L"N") == 0;
  CStringW argument = drivePath ? line.GetField(2) + L":" + line.GetField(3) : line.GetField(2);
  int first = drivePath ? 4 : 3;
  CStringW key = line.GetField(first), valueName = line.GetField(first + 1), value;
  if (!key.IsEmpty() && !valueName.IsEmpty() &&
      setup._platform.ReadRegistryText(HkeyLocalMachine, key, valueName, FolderValueBytes, value))
  {
    CStringW folder;
    EnsureTrailingBackslash(folder, value);
    RemoveTrailingBackslash(setup._installFolder, folder + line.GetField(first + 2));
    return;
  }
  setup._installFolder = setup.ResolveFolderMacro(line.GetField(1), argument);
}
