// The uninstall logs kept on the disc while the installation runs: each log file is put in
// place as soon as the install folder exists and grows by one line before each change, so that
// a process killed (or a power cut) at any moment leaves a log that the uninstall program
// removes completely, and that the next run takes over.
//
// A log file while it grows:
//   line 1: the name (as in the finished log);
//   the entries of an earlier log of that name that this run did not add (an interrupted run's
//   or an earlier version's);
//   this run's entries so far (the folders it made before the log could be written);
//   the F lines of the log files themselves, as the finished log lists them at its end: the
//   replay, newest line first, deletes the log before the folders that hold it;
//   this run's later entries, in the order added.
// Every line ends with CR LF, so a line that the end of the file cuts short is known and
// skipped by its readers. The finished log (WriteUninstallLogs) replaces it whole. A line that
// cannot be written stops the run before its change (FailLogJournal): a change without its
// line would stay after a kill.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"
#include "Setup/WinApp/pathText.hpp"

void CSetupObject::BeginLogJournal()
{
  _journalOn = true;
  SyncLogJournals();
  RecordInstallerTemp();
}

void CSetupObject::RecordInstallerTemp()
{
  CStringW root = GetInstallerTempFolder(_platform, GProductName);
  if (!_journalOn || root.IsEmpty() || !_platform.PathExists(root)) return;
  // Each folder before what it holds: the replay, newest line first, empties it first.
  std::vector<CStringW> folders{root};
  for (size_t i = 0; i < folders.size(); ++i)
  {
    std::vector<std::pair<wchar_t, CStringW>> lines{{LogKindFolder, folders[i]}};
    for (const SetupFolderEntry &entry : _platform.ListFolder(folders[i]))
    {
      CStringW path = folders[i] + L"\\" + entry.name;
      if (entry.isFolder) folders.push_back(path);
      else lines.emplace_back(LogKindFile, path);
    }
    for (const auto &line : lines)
      for (const CStringW &log : _systemLogs)
        if (AddLogEntry(log, line.first, line.second))
          _installerTempLines.emplace_back(log, CStringW(MakeUninstallLine(line.first, line.second).c_str()));
  }
}

void CSetupObject::ForgetInstallerTemp()
{
  bool changed = false;
  for (const auto &line : _installerTempLines)
    for (int i = 0; i < _logs.GetSize(); ++i)
      if (_logs[i]->_fileName == line.first) changed = _logs[i]->WithdrawEntry(line.second) || changed;
  _installerTempLines.clear();
  // So go the lines an interrupted run wrote of the same folder.
  CStringW root = GetInstallerTempFolder(_platform, GProductName);
  if (!root.IsEmpty())
    for (int i = 0; i < _logs.GetSize(); ++i)
      changed = _logs[i]->DropEarlierEntries([&](const std::wstring &entry) {
        UninstallLine line;
        if (!ParseUninstallLine(entry.c_str(), line)) return false;
        return IsPathBelow(CStringW(line.payload.c_str()), root, PathBelow::OrSame);
      }) != 0 || changed;
  if (changed && _logsWritten) WriteUninstallLogs();
}

void CSetupObject::SyncLogJournals()
{
  if (!_journalOn) return;
  for (int i = 0; i < _logs.GetSize(); ++i)
    if (unsigned long error = SyncLogJournal(*_logs[i], true)) FailLogJournal(LogFilePath(_logs[i]->_fileName), error);
}

unsigned long CSetupObject::SyncLogJournal(CSetupLogFileItem &log, bool durable)
{
  CStringW path = LogFilePath(log._fileName);
  if (!log._journalStarted)
  {
    // The copy makes its folder; until then the lines wait in memory.
    if (!_platform.PathExists(FolderOfPath(path))) return 0;
    // The F lines that the finished log adds at its end: a log left by a killed run takes itself
    // and the logs declared inside it away too.
    CStringWArray ownFiles;
    for (int i = 0; i < _logs.GetSize(); ++i)
    {
      const CStringWArray &linked = _logs[i]->_linkedLogs;
      if (std::find(linked.begin(), linked.end(), log._fileName) != linked.end())
        ownFiles.push_back(MakeUninstallLine(LogKindFile, LogFilePath(_logs[i]->_fileName)).c_str());
    }
    std::string bytes = LogFileBytes(log, ownFiles);
    // An earlier log stays whole until the new one, which holds its lines, is on the disc.
    if (unsigned long error = _platform.ReplaceWholeFile(path, bytes.data(), bytes.size())) return error;
    log._journalStarted = true;
    log._journalWritten = log._entries.size();
    return 0;
  }
  if (log._journalWritten >= log._entries.size()) return 0;
  std::string bytes;
  for (size_t i = log._journalWritten; i < log._entries.size(); ++i)
    if (!log._entries[i].IsEmpty()) AppendUtf8Line(bytes, log._entries[i]);
  if (unsigned long error = _platform.AppendBytes(path, bytes.data(), bytes.size(), durable)) return error;
  log._journalWritten = log._entries.size();
  return 0;
}

void CSetupObject::FailLogJournal(const CStringW &path, unsigned long error)
{
  FrameLogError("Cannot write the uninstall log %s: %s", WideToUtf8(path).Data(), WideToUtf8(SystemErrorText(error)).Data());
  // The finish actions' lines go into the finished log, which is written whole after them.
  if (_resultDecided)
    Warn(L"uninstall log line:", path);
  else
    throw LogJournalFailure{path, error};
}

void CSetupObject::ReportLogJournalFailure(const LogJournalFailure &failure)
{
  CStringW message;
  FormatMessage1(message, Localize(L"SETUP_STR_ERR_FILE_WRITE"), WithSystemReason(failure.path, failure.error));
  ShowMessage(message, MbIconError);
  WorsenResult(ResultError);
}

bool CSetupObject::IsDurableEntry(wchar_t kind, const CStringW &text) const
{
  // A folder inside it is no different from a file there: a flush for each would cost more than
  // the copy of a folder of small files.
  if (kind == LogKindFile || kind == LogKindFolder) return !IsPathBelow(text, _installFolder, PathBelow::Strictly);
  if (kind == LogKindConditionalFile)
  {
    int colon = text.Find(L':');
    return colon < 0 || !IsPathBelow(text.Mid(colon + 1), _installFolder, PathBelow::Strictly);
  }
  return true;
}
