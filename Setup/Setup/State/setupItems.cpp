// The script's items: defaults, and the "registry" setting's value.
#include "Setup/Setup/State/setupItems.hpp"

#include "Setup/Setup/Formats/scriptText.hpp"

bool GTestVolumeLabel = true;

CSetupFileItem::CSetupFileItem(const CStringWArray *logNames)
{
  // A null `logNames` leaves the item in no log.
  if (logNames) _logNames = *logNames;
}

bool RegistryEntry::Parse(const CStringW &text)
{
  CStringW rest, type, root;
  // Fields are taken from the front one colon at a time, so each one is already stored when a
  // later check fails: "Path:string:hkcu:Software\X:C:\a" gives root hkcu, key "Software\X" and
  // data "C:\a".
  if (!SplitAtColon(text, _valueName, rest)) return false;
  if (!SplitAtColon(rest, type, rest) || type.CompareNoCase(L"string") != 0) return false;
  _type = TypeString;
  if (!SplitAtColon(rest, root, rest)) return false;
  if (root.CompareNoCase(L"hklm") == 0) _root = HkeyLocalMachine;
  else if (root.CompareNoCase(L"hkcu") == 0) _root = HkeyCurrentUser;
  else if (root.CompareNoCase(L"hkcr") == 0) _root = HkeyClassesRoot;
  else return false;
  return SplitAtColon(rest, _key, _data);
}
