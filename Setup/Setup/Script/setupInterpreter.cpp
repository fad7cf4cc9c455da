// The script command interpreter: one command per line, dispatched on its first letter.
#include <cwchar>
#include <cwctype>
#include <memory>

#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/Script/scriptCommands.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textFormat.hpp"

namespace
{
/// Shown with -debug for a line the interpreter does not know.
const wchar_t UnrecognizedLine[] = L"Warning: The following setup.dat line was not recognized as command\n\n%s";

/// Fields of a C line (with the command): label, marker file, folder.
constexpr int DiscLineFields = 4;
/// Fields of a T line without and with the option R; of a U:U line; of a log-declaring U line.
constexpr int TargetLineFields = 2;
constexpr int RequiredTargetLineFields = 3;
constexpr int UpgradeLineFields = 4;
constexpr int LogLineFields = 5;

/// The log name of an uninstall program: its name up to the last "." followed by ".log".
CStringW LogNameOf(const CStringW &program)
{
  int dot = program.ReverseFind(L'.');
  return (dot > 0 ? program.Left(dot) : program) + L".log";
}

/// U line: temporary files and folders, logs, upgrade markers, profile texts.
void ParseUninstallLine(CSetupObject &setup, const ScriptLine &line)
{
  switch (line.CharAt(1, 0, true))
  {
  case L'S': setup._tempFolders.push_back(line.JoinFields(2)); return;
  case L'F': setup._tempFiles.push_back(line.JoinFields(2)); return;
  case L'N':
    if (!setup._currentLogs.empty()) setup._currentLogs.pop_back();
    return;
  case L'U':
    if (line.FieldCount() == UpgradeLineFields)
    {
      setup._upgradeNewFile = line.GetField(2);
      setup._upgradeOldMarker = line.GetField(3);
    }
    return;
  case L'P': setup._profileTexts.push_back(line.JoinFields(2)); return;
  default: break;
  }
  if (line.FieldCount() < LogLineFields) return;
  CStringW name = LogNameOf(line.GetField(2));
  setup._currentLogs.push_back(name);
  // The logs open now list this log's file, and so does the log itself.
  CStringWArray linked = setup._currentLogs;
  linked.push_back(name);
  setup._logs.Add(std::make_unique<CSetupLogFileItem>(linked, name, line.GetField(2), line.GetField(3),
    line.JoinFields(4), line.CharAt(1, 0, true) == L'D'));
}

/// T line: the file that must be in the chosen install folder.
void ParseTargetLine(CSetupObject &setup, const ScriptLine &line)
{
  if (line.FieldCount() == TargetLineFields)
  {
    setup._targetFile = line.JoinFields(1);
    setup._targetFileRequired = false;
  }
  else if (line.FieldCount() == RequiredTargetLineFields && line.CharAt(1, 0, true) == L'R')
  {
    setup._targetFile = line.JoinFields(2);
    setup._targetFileRequired = true;
  }
}

/// L line: the total size, a C integer (decimal, 0x hexadecimal, 0 octal); false without one.
bool ParseTotalSize(CSetupObject &setup, const ScriptLine &line)
{
  CStringW field = line.GetField(1);
  wchar_t *end = nullptr;
  long long size = std::wcstoll(field, &end, 0);
  if (end == field.GetString()) return false;
  setup._totalSize = size;
  return true;
}

/// The A line: the product name, the system logs and the title.
void ParseProductLine(CSetupObject &setup, const ScriptLine &line)
{
  GProductName = line.JoinFields(1);
  for (const CStringW &log : setup._currentLogs) setup._systemLogs.push_back(log);
  setup._platform.SetTitleProductName(GProductName);
}
} // namespace

bool CSetupObject::ParseScript()
{
  _totalSize = 0;
  bool failed = false;
  for (size_t i = 0; i < _lineFields.size() && !failed; ++i)
  {
    ScriptLine line(_lineFields[i]);
    if (line.GetField(0).IsEmpty()) continue;
    bool known = true;
    switch (line.CharAt(0, 0, true))
    {
    case L'A': ParseProductLine(*this, line); break;
    case L'B': _checkFileListName = line.JoinFields(1); break;
    case L'C':
      if (line.FieldCount() < DiscLineFields)
      {
        failed = true;
        break;
      }
      _currentDisc = _discs.GetAt(_discs.Add(std::make_unique<CCdRom>(line.GetField(1), line.GetField(2), line.JoinFields(3))));
      break;
    case L'D': ParseFolderLine(*this, line); break;
    case L'E': case L'O': case L'W':
      if (static_cast<int>(_finishActions.size()) < MaxFinishActions) _finishActions.push_back(_scriptLines[i]);
      break;
    case L'F': ParseFileLine(*this, line, false); break;
    case L'G': _programGroup = line.JoinFields(1); break;
    case L'I': ParseInstallFolderLine(*this, line); break;
    case L'J': _jText = line.JoinFields(1); break;
    case L'L': failed = !ParseTotalSize(*this, line); break;
    case L'M': _afterUpdateProgram = line.JoinFields(1); break;
    case L'P': ParsePictureLine(*this, line); break;
    case L'Q': ParseSettingLine(*this, line); break;
    case L'R': _appKeys.push_back(line.JoinFields(1)); break;
    case L'S': ParseShortcutLine(*this, line); break;
    case L'T': ParseTargetLine(*this, line); break;
    case L'U': ParseUninstallLine(*this, line); break;
    case L'X': ParseFileLine(*this, line, true); break;
    case L'Z':
      if (line.JoinFields(1).CompareNoCase(L"true") == 0) _setupModeMessage = true;
      break;
    case L';': break;
    case L'/': known = line.CharAt(1, 0, false) == L'/'; break;
    default: known = false; break;
    }
    if (!known && _debug) ShowText(FormatWithTexts(UnrecognizedLine, {line.JoinFields(0)}), MbOk);
  }
  if (failed) return false;

  if (_appKeys.empty()) _appKeys.push_back(_defaultAppKey);
  _currentDisc = nullptr;
  _silent = IsSilentRun();
  if (!LockGames()) return false;
  if (!LoadCrcList()) return false;
  PlacePictures(*this);
  return _totalSize != 0;
}
