// CInstallationRecord: the folders, file-type keys and replaced file-type values that belong to
// the installation, this run's and an earlier one's into the same folder, so that a reinstall
// or an upgrade records them again and its own removal gives back what was there before.
#pragma once

#include <map>
#include <set>
#include <string>

#include "Setup/WinApp/cStringW.hpp"

/// Paths and key names compare without regard to case, as Windows compares them.
class CInstallationRecord
{
public:
  /// What a text value under HKEY_CLASSES_ROOT held before the installation wrote it.
  struct PreviousValue
  {
    bool existed = false; ///< the key held the value
    CStringW text;        ///< its text, when it existed
  };

  /// Takes in the D, C, R and S lines of an earlier log (the bytes of its file): the folders
  /// and keys that installation made, and the values it found before it.
  void ReadEarlierLog(const std::string &bytes);

  /// True when the installation made `folder`.
  bool MadeFolder(const CStringW &folder) const;
  void AddFolder(const CStringW &folder);

  /// True when the installation made the key under HKEY_CLASSES_ROOT.
  bool MadeClassesKey(const CStringW &key) const;
  void AddClassesKey(const CStringW &key);

  /// The value `name` of `key` (under HKEY_CLASSES_ROOT) as it was before the installation;
  /// false when nothing is known of it yet.
  bool FindPreviousValue(const CStringW &key, const CStringW &name, PreviousValue &out) const;
  /// Keeps what the value was before; a value already known keeps its first record.
  void AddPreviousValue(const CStringW &key, const CStringW &name, const PreviousValue &previous);

private:
  std::set<std::wstring> _folders;                    ///< upper-cased paths
  std::set<std::wstring> _classesKeys;                ///< upper-cased key paths
  std::map<std::wstring, PreviousValue> _values;      ///< by upper-cased "key:name"
};
