// The Add/Remove Programs entry that starts a log's removal, found without the log.
#include "Setup/UnInstall/ownEntry.hpp"

#include <iterator>
#include <string>

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/windowsValues.hpp"
#include "Setup/UnInstall/removalOrder.hpp"
#include "Setup/WinApp/pathText.hpp"

CStringW UninstallCommandProgram(const CStringW &command)
{
  // An unquoted command is returned whole, arguments included, so its program matches the log only
  // when no arguments follow it.
  if (command.GetLength() == 0 || command.GetAt(0) != L'"') return command;
  int end = command.Find(L'"', 1);
  // With no closing quote, everything after the opening one is taken; for "C:\x.exe" /s the
  // closing quote is at 9, giving C:\x.exe.
  return end < 0 ? command.Mid(1) : command.Mid(1, end - 1);
}

bool FindOwnEntry(IRemovalPlatform &removal, const CStringW &logPath, CStringW &appName, CStringW &program)
{
  // The entries' key without its trailing separator.
  std::wstring entries(AddRemoveProgramsKeys, std::size(AddRemoveProgramsKeys) - 2);
  // Compared without extensions, so a log UnInstall.log matches the UnInstall.exe that an entry
  // starts.
  CStringW ownName = WithoutExtension(logPath);
  std::wstring name;
  uint64_t written = 0;
  // The search ends at the first index not answered with RemovalOk, so an enumeration error ends
  // it as if the entries had run out.
  for (uint32_t index = 0; removal.EnumSubKey(HkeyLocalMachine, entries.c_str(), index, name, written) == RemovalOk; ++index)
  {
    std::wstring command;
    std::wstring key = std::wstring(AddRemoveProgramsKeys) + name;
    // An entry whose command cannot be read is skipped rather than ending the search.
    if (removal.ReadText(HkeyLocalMachine, key.c_str(), L"UninstallString", MaxUninstallCommandBytes, command) != RemovalOk)
      continue;
    CStringW started = UninstallCommandProgram(CStringW(command.c_str()));
    if (started.IsEmpty() || !SamePath(WithoutExtension(started), ownName)) continue;
    appName = CStringW(name.c_str());
    program = started;
    return true;
  }
  return false;
}
