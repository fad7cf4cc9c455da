// CSetupLogFileItem: one uninstall log being built by the setup program.
#pragma once

#include <string>
#include <unordered_set>

#include "Es/Containers/keyedHash.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// One uninstall log declared by the script (U line): its name, the Add/Remove Programs entry
/// it stands for, and its entries ("kind:payload") in the order added.
class CSetupLogFileItem
{
public:
  /// A new, empty log named `fileName`, whose own file is listed in the logs `linkedLogs`.
  CSetupLogFileItem(const CStringWArray &linkedLogs, const CStringW &fileName, const CStringW &uninstallProgram,
    const CStringW &keyName, const CStringW &displayName, bool prefixInstallFolder)
    : _linkedLogs(linkedLogs), _fileName(fileName), _prefixInstallFolder(prefixInstallFolder),
      _uninstallProgram(uninstallProgram), _keyName(keyName), _displayName(displayName)
  {
  }
  virtual ~CSetupLogFileItem() = default;

  /// Appends `entry` ("kind:payload") unless the log holds it already (exact comparison);
  /// returns whether it was added. Entries are added through here only.
  bool AddEntry(const CStringW &entry)
  {
    if (!_entrySet.insert(entry.Str()).second) return false;
    _entries.push_back(entry);
    return true;
  }

  CStringWArray _linkedLogs;   ///< logs that receive this log's F line; holds its own name
  CStringW _fileName;          ///< the log's file name in the install folder
  CStringWArray _entries;      ///< entries ("kind:payload") in the order added
  bool _prefixInstallFolder;   ///< the uninstall command gets the install folder in front
  CStringW _uninstallProgram;  ///< uninstall program's file name
  CStringW _keyName;           ///< Add/Remove Programs key name; the file's first line
  CStringW _displayName;       ///< Add/Remove Programs display name

private:
  std::unordered_set<std::wstring, KeyedTextHasher> _entrySet; ///< _entries again, for the duplicate test
};
