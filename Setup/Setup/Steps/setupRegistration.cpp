// Registering the installation with Windows: the Add/Remove Programs entry of every log, the
// application keys, the file types and the script's registry values, each recorded in the logs
// so that the uninstall program and the rollback take it away again. A registry failure does not
// stop the installation: the key or value is missing, and the Add/Remove Programs entry, the
// application key or the registry value that was not made is a warning of the installation, and
// so is an Add/Remove Programs entry whose uninstall program is not there when it is made.
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "Setup/Setup/Script/installVariables.hpp"
#include "Setup/Common/fileTypeKeys.hpp"
#include "Setup/Common/removalPlatform.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"

namespace
{
/// Values of an Add/Remove Programs entry, and of an application key.
const wchar_t UninstallStringValue[] = L"UninstallString";
const wchar_t DisplayNameValue[] = L"DisplayName";
const wchar_t MainValue[] = L"MAIN";
/// Most bytes read of an extension's current program identifier.
constexpr uint32_t ProgramIdBytes = 2048;
/// Most bytes read of a file-type value that the installation replaces (a command line).
constexpr uint32_t PreviousTextBytes = 16384;

/// The ":"-separated fields of a "filetype" or "filetypeex" value.
std::vector<CStringW> SplitFields(const CStringW &text)
{
  std::vector<CStringW> fields;
  int start = 0;
  for (int at = 0; at <= text.GetLength(); ++at)
    if (at == text.GetLength() || text.GetAt(at) == L':')
    {
      fields.push_back(text.Mid(start, at - start));
      start = at + 1;
    }
  return fields;
}

/// The uninstall string of `program`: Windows starts it as a command line, so a path with a
/// blank goes in quotation marks (unquoted, "C:\Program Files\..." would start C:\Program.exe).
CStringW UninstallCommand(const CStringW &program)
{
  bool quoted = program.GetLength() > 0 && program.GetAt(0) == L'"';
  return !quoted && program.Find(L' ') >= 0 ? L"\"" + program + L"\"" : program;
}

/// The file that the uninstall string of `program` starts: its quotation marks taken away.
CStringW UninstallProgramFile(const CStringW &program)
{
  CStringW file = program;
  file.Replace(L"\"", L"");
  return file;
}

/// The shell's open command of `program`: "program" "%1".
CStringW OpenCommand(const CStringW &program) { return L"\"" + program + L"\" \"%1\""; }

class Registration
{
public:
  explicit Registration(CSetupObject &setup) : _setup(setup), _registry(setup._platform.Removal())
  {
    EnsureTrailingBackslash(_installBase, setup._installFolder);
  }

  /// Adds "kind:text" to every system log; returns the logs that did not hold it yet.
  std::vector<CStringW> AddSystemLogEntry(wchar_t kind, const CStringW &text)
  {
    std::vector<CStringW> added;
    for (const CStringW &log : _setup._systemLogs)
      if (_setup.AddLogEntry(log, kind, text)) added.push_back(log);
    return added;
  }

  void AddRemovePrograms()
  {
    for (int i = 0; i < _setup._logs.GetSize(); ++i)
    {
      const CSetupLogFileItem &log = *_setup._logs[i];
      CStringW key = AddRemoveProgramsKeys + log._keyName;
      CStringW program = log._prefixInstallFolder ? _setup._installFolder + log._uninstallProgram : log._uninstallProgram;
      // An entry whose program is missing is one the player can never use to remove the game.
      if (!_setup._platform.PathExists(UninstallProgramFile(program)))
      {
        _setup.Warn(L"Add/Remove Programs entry", key + L": its uninstall program " + program + L" is not there");
        continue;
      }
      // Every key is recorded before it is made and taken back when it could not be: a run
      // killed in between leaves a log that names the key.
      std::vector<CStringW> recorded;
      for (const CStringW &linked : log._linkedLogs)
        if (_setup.AddLogEntry(linked, LogKindMachineKey, key)) recorded.push_back(linked);
      if (_registry.CreateKey(HkeyLocalMachine, key) != RemovalOk)
      {
        for (const CStringW &linked : recorded) _setup.WithdrawLogEntry(linked, LogKindMachineKey, key);
        _setup.Warn(L"Add/Remove Programs entry", key);
        continue;
      }
      bool written = _registry.WriteText(HkeyLocalMachine, key, UninstallStringValue, UninstallCommand(program)) == RemovalOk;
      written = _registry.WriteText(HkeyLocalMachine, key, DisplayNameValue, log._displayName) == RemovalOk && written;
      if (!written) _setup.Warn(L"Add/Remove Programs entry", key);
    }
  }

  void ApplicationKeys()
  {
    CStringW main;
    RemoveTrailingBackslash(main, _setup._installFolder);
    for (const CStringW &key : _setup._appKeys)
    {
      std::vector<CStringW> recorded = AddSystemLogEntry(LogKindMachineKey, key);
      if (_registry.CreateKey(HkeyLocalMachine, key) != RemovalOk)
      {
        for (const CStringW &log : recorded) _setup.WithdrawLogEntry(log, LogKindMachineKey, key);
        _setup.Warn(L"application key", key);
        continue;
      }
      if (_registry.WriteText(HkeyLocalMachine, key, MainValue, main) != RemovalOk) _setup.Warn(L"application key", key);
    }
  }

  /// "extension:program id:program:icon index".
  void FileType(const CStringW &value)
  {
    std::vector<CStringW> f = SplitFields(value);
    if (f.size() < 2) return;
    const CStringW &extension = f[0], &programId = f[1];
    CStringW program = _installBase + (f.size() > 2 ? f[2] : CStringW());
    CStringW icon = program + L"," + (f.size() > 3 ? f[3] : CStringW());
    WriteRecordedClassesText(extension, L"", programId);
    WriteRecordedClassesText(programId + ShellOpenCommandKey, L"", OpenCommand(program));
    WriteRecordedClassesText(programId + DefaultIconKey, L"", icon);
  }

  /// "extension:program id:program:icon index:application id:version[:condition]".
  void FileTypeEx(const CStringW &value)
  {
    std::vector<CStringW> f = SplitFields(value);
    if (f.size() < 2) return;
    f.resize(f.size() < 7 ? 7 : f.size());
    const CStringW &extension = f[0], &applicationId = f[4];
    if (!_setup.CheckCondition(f[6], CStringW())) return;
    CStringW programId = f[1];
    CStringW program = _installBase + f[2];
    CStringW icon = program + L"," + f[3];
    int32_t version = static_cast<int32_t>(std::wcstol(f[5], nullptr, 10));

    // A type already registered keeps its program identifier; its version decides whether this
    // registration becomes the current one.
    std::wstring currentId;
    bool registered = _registry.ReadText(HkeyClassesRoot, extension, L"", ProgramIdBytes, currentId) == RemovalOk;
    int32_t current = version;
    uint32_t stored = 0;
    bool versioned = _registry.ReadNumber(HkeyClassesRoot, extension, FileVersionValue, stored) == RemovalOk;
    if (registered)
    {
      programId = CStringW(currentId);
      if (versioned) current = static_cast<int32_t>(stored);
    }
    // The A line's removal takes the type away whole, or makes another versioned registration
    // current again: right for a type that only such registrations share. A type that another
    // program owns (its extension was there without a "fileVersion", before this installation or
    // an earlier one into the same folder wrote it, or it is new but names an identifier that
    // another program owns) is given back key by key instead.
    bool existedBefore = !_setup._installationRecord.MadeClassesKey(extension) && KeyExists(extension);
    bool foreignId = !existedBefore && !_setup._installationRecord.MadeClassesKey(programId) && KeyExists(programId);
    bool shared = WasThere(extension, FileVersionValue, versioned) || (!existedBefore && !foreignId);
    if (!shared)
    {
      OwnedFileTypeEx(extension, programId, program, icon, applicationId, version, WasThere(extension, L"", registered));
      return;
    }
    AddSystemLogEntry(LogKindFileType, extension + L":" + applicationId);
    if (!registered)
    {
      if (_registry.CreateKey(HkeyClassesRoot, extension) == RemovalOk)
      {
        _registry.WriteText(HkeyClassesRoot, extension, L"", programId);
        _registry.WriteNumber(HkeyClassesRoot, extension, FileVersionValue, static_cast<uint32_t>(version));
      }
    }
    else if (version > current && _registry.CreateKey(HkeyClassesRoot, extension) == RemovalOk)
      _registry.WriteNumber(HkeyClassesRoot, extension, FileVersionValue, static_cast<uint32_t>(version));

    CStringW entry = extension + AppsTableKey + L"\\" + applicationId;
    if (_registry.CreateKey(HkeyClassesRoot, entry) == RemovalOk) WriteAppsTableEntry(entry, program, version, icon);
    if (version >= current)
    {
      WriteClassesText(programId + ShellOpenCommandKey, L"", OpenCommand(program));
      WriteClassesText(programId + DefaultIconKey, L"", icon);
    }
  }

  void RegistryValue(const RegistryEntry &value)
  {
    RString expanded = ExpandVariables(WideToUtf8(value._data), _setup);
    CStringW data = Utf8ToWide(expanded.Data() ? expanded.Data() : "");
    RegistryRoot root = static_cast<RegistryRoot>(value._root);
    // A value written into a key that was there before the installation goes alone: removing
    // the key would take other programs' values with it.
    bool keyExisted = root == HkeyLocalMachine && _registry.OpenKey(root, value._key, RemovalKeyRead) == RemovalOk &&
      !InSystemLog(CStringW(L"K:") + value._key);
    wchar_t kind = 0;
    CStringW line;
    if (root == HkeyLocalMachine)
    {
      kind = keyExisted ? LogKindMachineValue : LogKindMachineKey;
      line = keyExisted ? value._key + L":" + value._valueName : value._key;
    }
    else if (root == HkeyCurrentUser)
    {
      kind = LogKindUserValue;
      line = value._key + L":" + value._valueName;
    }
    std::vector<CStringW> recorded = kind ? AddSystemLogEntry(kind, line) : std::vector<CStringW>();
    bool keyMade = _registry.CreateKey(root, value._key) == RemovalOk;
    if (keyMade && _registry.WriteText(root, value._key, value._valueName, data) == RemovalOk) return;
    // What was not made is not listed; a key that was made stays listed with it.
    if (!keyMade || kind != LogKindMachineKey)
      for (const CStringW &log : recorded) _setup.WithdrawLogEntry(log, kind, line);
    _setup.Warn(L"registry value", value._key + L"\\" + value._valueName);
  }

private:
  void WriteClassesText(const CStringW &key, const wchar_t *valueName, const CStringW &text)
  {
    if (_registry.CreateKey(HkeyClassesRoot, key) == RemovalOk)
      _registry.WriteText(HkeyClassesRoot, key, valueName, text);
  }

  void WriteAppsTableEntry(const CStringW &entry, const CStringW &program, int32_t version, const CStringW &icon)
  {
    _registry.WriteText(HkeyClassesRoot, entry, L"", program);
    _registry.WriteNumber(HkeyClassesRoot, entry, FileVersionValue, static_cast<uint32_t>(version));
    _registry.WriteText(HkeyClassesRoot, entry, DefaultIconValue, icon);
  }

  /// A "filetypeex" value over an extension that is there without a "fileVersion" (another
  /// program's, or a bare key): the same keys and values as a shared type gets, each recorded
  /// so that the removal gives back what was there, and no A line.
  void OwnedFileTypeEx(const CStringW &extension, const CStringW &programId, const CStringW &program,
    const CStringW &icon, const CStringW &applicationId, int32_t version, bool registeredBefore)
  {
    if (!registeredBefore)
    {
      WriteRecordedClassesText(extension, L"", programId);
      WriteRecordedClassesNumber(extension, FileVersionValue, version);
    }
    CStringW entry = extension + AppsTableKey + L"\\" + applicationId;
    WriteRecordedClassesText(entry, L"", program);
    WriteRecordedClassesNumber(entry, FileVersionValue, version);
    WriteRecordedClassesText(entry, DefaultIconValue, icon);
    // Without a "fileVersion" the type has no current version: this registration becomes it.
    WriteRecordedClassesText(programId + ShellOpenCommandKey, L"", OpenCommand(program));
    WriteRecordedClassesText(programId + DefaultIconKey, L"", icon);
  }

  /// Whether the value `valueName` of `key` (under HKEY_CLASSES_ROOT) was there before the
  /// installation: as recorded, else as it is `now`.
  bool WasThere(const CStringW &key, const wchar_t *valueName, bool now) const
  {
    CInstallationRecord::PreviousValue previous;
    return _setup._installationRecord.FindPreviousValue(key, valueName, previous) ? previous.existed : now;
  }

  bool KeyExists(const CStringW &key) { return _registry.OpenKey(HkeyClassesRoot, key, RemovalKeyRead) == RemovalOk; }

  /// Records the levels of `key` (under HKEY_CLASSES_ROOT) that the installation makes, or
  /// made before, each as a C line, outermost first (the replay removes the innermost first).
  void ClaimClassesKey(const CStringW &key)
  {
    CInstallationRecord &record = _setup._installationRecord;
    for (int at = 1; at <= key.GetLength(); ++at)
    {
      if (at < key.GetLength() && key.GetAt(at) != L'\\') continue;
      CStringW level = key.Left(at);
      if (!record.MadeClassesKey(level) && KeyExists(level)) continue;
      record.AddClassesKey(level);
      AddSystemLogEntry(LogKindClassesKey, level);
    }
  }

  /// Records how to give back the value `valueName` of `key` (under HKEY_CLASSES_ROOT) before
  /// the installation writes it: nothing for a key the installation made (its C line takes the
  /// key away), else an R line with the text it held or an S line when it held none. What an
  /// earlier installation found counts over what is there now (that one wrote it). False when
  /// the value holds what an R line cannot give back (a number, a text too long to read, or one
  /// with a line break, which would end the log line): it is then left as it is.
  bool RecordClassesValue(const CStringW &key, const wchar_t *valueName)
  {
    CInstallationRecord &record = _setup._installationRecord;
    if (record.MadeClassesKey(key)) return true;
    CInstallationRecord::PreviousValue previous;
    if (!record.FindPreviousValue(key, valueName, previous))
    {
      std::wstring text;
      uint32_t number = 0;
      long read = _registry.ReadText(HkeyClassesRoot, key, valueName, PreviousTextBytes, text);
      if (read != RemovalOk && read != RemovalNotFound) return false;
      if (read == RemovalNotFound && _registry.ReadNumber(HkeyClassesRoot, key, valueName, number) == RemovalOk)
        return false;
      if (text.find_first_of(L"\r\n") != std::wstring::npos) return false;
      previous.existed = read == RemovalOk;
      previous.text = CStringW(text);
      record.AddPreviousValue(key, valueName, previous);
    }
    if (previous.existed) AddSystemLogEntry(LogKindClassesPrevious, key + L":" + valueName + L":" + previous.text);
    else AddSystemLogEntry(LogKindClassesValue, key + L":" + valueName);
    return true;
  }

  /// WriteClassesText, with the keys it makes and the value it replaces recorded.
  void WriteRecordedClassesText(const CStringW &key, const wchar_t *valueName, const CStringW &text)
  {
    ClaimClassesKey(key);
    if (RecordClassesValue(key, valueName)) WriteClassesText(key, valueName, text);
  }

  /// The same for a number.
  void WriteRecordedClassesNumber(const CStringW &key, const wchar_t *valueName, int32_t number)
  {
    ClaimClassesKey(key);
    if (RecordClassesValue(key, valueName) && _registry.CreateKey(HkeyClassesRoot, key) == RemovalOk)
      _registry.WriteNumber(HkeyClassesRoot, key, valueName, static_cast<uint32_t>(number));
  }

  /// True when a system log holds `entry`, from this run or from an earlier log of its name
  /// (this installation, or an interrupted run of it, made that key).
  bool InSystemLog(const CStringW &entry) const
  {
    for (int i = 0; i < _setup._logs.GetSize(); ++i)
    {
      const CSetupLogFileItem &log = *_setup._logs[i];
      bool system = false;
      for (const CStringW &name : _setup._systemLogs) system = system || name == log._fileName;
      if (!system) continue;
      for (const CStringW &held : log._entries)
        if (held.CompareNoCase(entry) == 0) return true;
      for (const std::wstring &held : log._earlierEntries)
        if (entry.CompareNoCase(held.c_str()) == 0) return true;
    }
    return false;
  }

  CSetupObject &_setup;
  IRemovalPlatform &_registry; ///< the system's registry (in memory in native builds)
  CStringW _installBase;       ///< the install folder with a trailing backslash
};
} // namespace

void CSetupObject::RegisterInstallation()
{
  Registration registration(*this);
  registration.AddRemovePrograms();
  registration.ApplicationKeys();
  for (const CStringW &value : _fileTypes) registration.FileType(value);
  for (const CStringW &value : _fileTypesEx) registration.FileTypeEx(value);
  for (const RegistryEntry &value : _registryValues) registration.RegistryValue(value);
}
