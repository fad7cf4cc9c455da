// Recording the uninstall logs while installing, and writing them into the install folder.
#include <string>
#include <unordered_set>
#include <utility>

#include "Es/Framework/appFrame.hpp"
#include "Es/Strings/pathSeparator.hpp"
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/WinApp/pathText.hpp"

bool CSetupObject::AddLogEntry(const CStringW &logName, wchar_t kind, const CStringW &text)
{
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    CSetupLogFileItem &log = *_logs[i];
    if (log._fileName != logName) continue;
    CStringW line = MakeUninstallLine(kind, text).c_str();
    if (!log.AddEntry(line)) return false;
    if (!_journalOn) return true;
    if (unsigned long error = SyncLogJournal(log, IsDurableEntry(kind, text)))
    {
      // Not on the disc, so not made: the rollback leaves alone what this line would name.
      if (!_resultDecided) log.WithdrawEntry(line);
      FailLogJournal(LogFilePath(log._fileName), error);
    }
    return true;
  }
  return false;
}

void CSetupObject::WithdrawLogEntry(const CStringW &logName, wchar_t kind, const CStringW &text)
{
  for (int i = 0; i < _logs.GetSize(); ++i)
    if (_logs[i]->_fileName == logName) _logs[i]->WithdrawEntry(MakeUninstallLine(kind, text));
}

CStringW CSetupObject::LogFilePath(const CStringW &name) const
{
  CStringW folder;
  EnsureTrailingBackslash(folder, _installFolder);
  // A log named after the program "\\UnInstall.exe" (for an uninstall string with the install
  // folder in front) is "\\UnInstall.log".
  int skip = 0;
  while (skip < name.GetLength() && IsPathSeparator(name.GetAt(skip))) ++skip;
  return folder + name.Mid(skip);
}

void CSetupObject::ReadEarlierLogs()
{
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    CSetupLogFileItem &log = *_logs[i];
    std::string bytes;
    // Read again when the copy begins: after an upgrade's hand-over the file is gone.
    log._earlierBytes.clear();
    if (!_platform.ReadWholeFile(LogFilePath(log._fileName), bytes)) continue;
    _installationRecord.ReadEarlierLog(bytes);
    log._hadEarlierLog = true;
    log._earlierBytes = bytes;
    // Its lines stay in this run's log: what an interrupted run (or an earlier version) made and
    // this run does not make again is still removed with the game. A line cut short by the end
    // of the file is not one; nor is an empty line.
    UninstallLogText earlier = SplitUninstallLog(std::move(bytes));
    if (earlier.tooLarge)
      FrameLogError("The earlier log %s is larger than any log: none of its lines is taken over",
        WideToUtf8(LogFilePath(log._fileName)).Data());
    for (size_t entry = 0; entry < earlier.entries.size(); ++entry) log.AddEarlierEntry(earlier.entries.Text(entry));
  }
}

std::string CSetupObject::LogFileBytes(const CSetupLogFileItem &log, const CStringWArray &ownFiles) const
{
  std::string bytes;
  AppendUtf8Line(bytes, log._keyName);
  // An earlier line of a change this run made again, however its path is spelled (the install
  // folder typed in another case), goes: this run's line stands for it.
  std::unordered_set<std::wstring> again;
  for (const CStringW &entry : log._entries) again.insert(UninstallEntryKey(entry.Str()));
  for (const CStringW &entry : ownFiles) again.insert(UninstallEntryKey(entry.Str()));
  for (const std::wstring &entry : log._earlierEntries)
    if (!again.count(UninstallEntryKey(entry))) AppendUtf8Line(bytes, entry.c_str());
  for (const CStringW &entry : log._entries)
    if (!entry.IsEmpty()) AppendUtf8Line(bytes, entry);
  for (const CStringW &entry : ownFiles) AppendUtf8Line(bytes, entry);
  return bytes;
}

void CSetupObject::WriteUninstallLogs()
{
  // Each log lists its own file, and so does every log that was open when it was declared.
  for (int i = 0; i < _logs.GetSize(); ++i)
    for (const CStringW &linked : _logs[i]->_linkedLogs)
      AddLogEntry(linked, LogKindFile, LogFilePath(_logs[i]->_fileName));

  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    CSetupLogFileItem &log = *_logs[i];
    // An item recorded before its copy that never put its file in place (ignored after its
    // source could not be read or its file could not take the name) left there what was there:
    // the player's own file, which the removal must not take. The journal keeps such a line
    // until now. One that an earlier log lists names the game's file: it stays with that log's
    // lines.
    CStringWArray untaken;
    for (const CStringW &entry : log._entries)
    {
      UninstallLine line;
      if (ParseUninstallLine(entry, line) && _transaction.NeverPlaced(line)) untaken.push_back(entry);
    }
    for (const CStringW &entry : untaken) log.WithdrawEntry(entry);
    // Closed: a reader can verify it whole, and tells it from an interrupted run's.
    std::string bytes = LogFileBytes(log, CStringWArray());
    AppendClosingRecord(bytes);
    // Put in place in one step: a log written again after a finish action stays whole when the
    // new one cannot be written.
    CStringW path = LogFilePath(log._fileName);
    _platform.CloseAppendedFile(path);
    unsigned long error = _platform.ReplaceWholeFile(path, bytes.data(), bytes.size());
    if (!error)
    {
      log._journalStarted = true;
      log._journalWritten = log._entries.size();
      _logsWritten = i + 1 == _logs.GetSize();
      continue;
    }
    CStringW message;
    FormatMessage1(message, Localize(L"SETUP_STR_ERR_FILE_WRITE"), WithSystemReason(path, error));
    ShowMessage(message, MbIconError);
    // Before the result, without its log the installation could not be removed again: an
    // error, which the result step reports and rolls back. Once the result is decided the log
    // in place (whole, through the replacement) still removes what the installation made up
    // to it; only what came after (a desktop shortcut) it lacks.
    if (_resultDecided)
      Warn(L"uninstall log written again:", path);
    else
      WorsenResult(ResultError);
    return;
  }
}

bool CSetupObject::IsUninstallProgramFile(const CStringW &path) const
{
  CStringW name = WithoutExtension(path);
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    const CSetupLogFileItem &log = *_logs[i];
    CStringW program = log._prefixInstallFolder ? _installFolder + log._uninstallProgram : log._uninstallProgram;
    if (SamePath(name, WithoutExtension(LogFilePath(log._fileName))) || SamePath(path, program)) return true;
  }
  return false;
}
