// CSetupLogFileItem: one uninstall log being built by the setup program.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "Es/Containers/keyedHash.hpp"
#include "Setup/Common/uninstallLog.hpp"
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

  /// Takes back `entry` when the change it announced was not made; false when the log does not
  /// hold it. A journal that has it on the disc keeps it there until the log is written whole
  /// (undoing what was never done does nothing).
  bool WithdrawEntry(const CStringW &entry)
  {
    if (_entrySet.erase(entry.Str()) == 0) return false;
    for (size_t i = _entries.size(); i-- > 0;)
      if (_entries[i] == entry)
      {
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < _journalWritten) --_journalWritten;
        break;
      }
    return true;
  }

  /// Drops the earlier entries for which `drop` holds, the others kept in their order; returns
  /// how many went. One pass: erasing them one by one would move every later entry each time.
  template <class Predicate> size_t DropEarlierEntries(Predicate drop)
  {
    size_t before = _earlierEntries.size();
    auto kept = std::remove_if(_earlierEntries.begin(), _earlierEntries.end(), [&](const std::wstring &entry) {
      if (!drop(entry)) return false;
      _earlierSet.erase(UninstallEntryKey(entry));
      return true;
    });
    _earlierEntries.erase(kept, _earlierEntries.end());
    return before - _earlierEntries.size();
  }

  /// True when `entry` was added in this run.
  bool Holds(const std::wstring &entry) const { return _entrySet.count(entry) != 0; }

  /// True when the log that an earlier installation (or an interrupted run) left under this
  /// name held `entry`, however its path is spelled (UninstallEntryKey).
  bool HeldEarlier(const std::wstring &entry) const { return _earlierSet.count(UninstallEntryKey(entry)) != 0; }

  /// Keeps an entry of the log that an earlier installation (or an interrupted run) left under
  /// this name; the log written by this run holds it too, unless this run adds it itself.
  void AddEarlierEntry(const std::wstring &entry)
  {
    if (_earlierSet.insert(UninstallEntryKey(entry)).second) _earlierEntries.push_back(entry);
  }

  CStringWArray _linkedLogs;   ///< logs that receive this log's F line; holds its own name
  CStringW _fileName;          ///< the log's file name in the install folder
  CStringWArray _entries;      ///< entries ("kind:payload") in the order added
  bool _prefixInstallFolder;   ///< the uninstall command gets the install folder in front
  CStringW _uninstallProgram;  ///< uninstall program's file name
  CStringW _keyName;           ///< Add/Remove Programs key name; the file's first line
  CStringW _displayName;       ///< Add/Remove Programs display name
  std::vector<std::wstring> _earlierEntries; ///< entries of an earlier log of this name, in file order
  bool _hadEarlierLog = false; ///< an earlier log of this name was found in the install folder
  /// That log's file as it was when the copy began, which a rollback writes back; empty when
  /// it was gone by then (an upgrade's hand-over removed it with what it listed).
  std::string _earlierBytes;
  bool _journalStarted = false; ///< this run's log file is in place in the install folder
  size_t _journalWritten = 0;   ///< how many of _entries that file holds

private:
  std::unordered_set<std::wstring, KeyedTextHasher> _entrySet;   ///< _entries again, for the duplicate test
  std::unordered_set<std::wstring, KeyedTextHasher> _earlierSet; ///< the UninstallEntryKey of each of _earlierEntries
};
