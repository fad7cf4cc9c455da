// What the installation made and found, from this run and from an earlier log.
#include "Setup/Setup/State/installationRecord.hpp"

#include <cwctype>

#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"

namespace
{
// Upper-cases each character with std::towupper, so paths and key names that differ only in letter
// case give the same set or map key.
std::wstring Folded(const CStringW &text)
{
  std::wstring folded = text.Str();
  for (wchar_t &c : folded) c = static_cast<wchar_t>(std::towupper(c));
  return folded;
}

// Joins key and name with ':' before folding: key ".txt" and name "Content Type" give
// ".TXT:CONTENT TYPE".
std::wstring ValueId(const CStringW &key, const CStringW &name) { return Folded(key + L":" + name); }
} // namespace

void CInstallationRecord::ReadEarlierLog(const std::string &bytes)
{
  UninstallLogText log = SplitUninstallLog(bytes);
  for (size_t i = 0; i < log.entries.size(); ++i)
  {
    CStringW text = log.entries.Text(i).c_str();
    UninstallLine line;
    // Lines that do not parse are skipped, and so are parsed lines of any other kind, which match
    // none of the branches below.
    if (!ParseUninstallLine(text, line)) continue;
    CStringW payload = line.payload.c_str();
    ClassesValueLine value;
    if (line.kind == LogKindFolder) AddFolder(payload);
    else if (line.kind == LogKindClassesKey) AddClassesKey(payload);
    else if ((line.kind == LogKindClassesPrevious || line.kind == LogKindClassesValue) &&
             ParseClassesValueLine(line, value))
    {
      PreviousValue previous;
      // Only a ClassesPrevious line says the value existed; a ClassesValue line records it as
      // absent before, with whatever text its line carried.
      previous.existed = line.kind == LogKindClassesPrevious;
      previous.text = value.previous.c_str();
      // emplace leaves an entry already there, so for a key and name met twice the first record,
      // from this log or added earlier, stays.
      AddPreviousValue(value.key.c_str(), value.name.c_str(), previous);
    }
  }
}

bool CInstallationRecord::MadeFolder(const CStringW &folder) const { return _folders.count(Folded(folder)) != 0; }
void CInstallationRecord::AddFolder(const CStringW &folder) { _folders.insert(Folded(folder)); }

bool CInstallationRecord::MadeClassesKey(const CStringW &key) const { return _classesKeys.count(Folded(key)) != 0; }
void CInstallationRecord::AddClassesKey(const CStringW &key) { _classesKeys.insert(Folded(key)); }

bool CInstallationRecord::FindPreviousValue(const CStringW &key, const CStringW &name, PreviousValue &out) const
{
  auto found = _values.find(ValueId(key, name));
  if (found == _values.end()) return false;
  out = found->second;
  return true;
}

void CInstallationRecord::AddPreviousValue(const CStringW &key, const CStringW &name, const PreviousValue &previous)
{
  _values.emplace(ValueId(key, name), previous);
}
