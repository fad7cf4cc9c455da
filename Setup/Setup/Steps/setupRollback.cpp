// Undoing a failed or cancelled installation from the records kept for its uninstall logs.
#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/replacedFile.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"
#include "Setup/Common/uninstallLog.hpp"

namespace
{
/// Tries to delete a run-after program's copy, and the pause after each failed try: the
/// program may still be ending.
constexpr int RunAppDeleteTries = 10;
constexpr int RunAppDeletePauseMs = 100;

/// The file that an F or E line names; empty for a line of another kind.
std::wstring FileOfLine(const UninstallLine &line)
{
  if (line.kind == LogKindConditionalFile) return line.payload.substr(line.payload.find(L':') + 1);
  return line.kind == LogKindFile ? line.payload : std::wstring();
}
} // namespace

void CSetupObject::ReplayUninstallLog()
{
  IRemovalPlatform &removal = _platform.Removal();
  // Copies written but not yet in place hold their temporary files open.
  DropWrittenCopies();
  // The copies of the run-after programs that this run put in place go first, with retries: one
  // may still be ending, and the folder lines that follow find their folders empty then.
  CStringW folder;
  EnsureTrailingBackslash(folder, _installFolder);
  for (int i = 0; i < _runApps.GetSize(); ++i)
  {
    CStringW path = folder + _runApps[i]->_destination;
    if (PlacedByThisRun(path) && _platform.CanOpenForRead(path))
      DeleteFileWithRetries(removal, path, RunAppDeleteTries, RunAppDeletePauseMs);
  }
  // A log file this run put in place goes before the folders that hold it; one that took the
  // place of an earlier log stays, with that log's lines: what the earlier installation made
  // is still there to be removed.
  _journalOn = false;
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    CStringW path = LogFilePath(_logs[i]->_fileName);
    _platform.CloseAppendedFile(path);
    if (_logs[i]->_journalStarted && !_logs[i]->_hadEarlierLog) _platform.RemoveFile(path);
  }
  // Newest entry first: files go before the folders that hold them.
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    const CStringWArray &entries = _logs[i]->_entries;
    for (size_t e = entries.size(); e-- > 0;)
    {
      UninstallLine line;
      bool parsed = ParseUninstallLine(entries[e], line);
      if (parsed && PutBackKeptAside(line)) continue;
      // What the earlier log of this name, still in place when the copy began, held was there
      // before this run (the game that a repair was to mend, an interrupted run's folders and
      // keys): it stays, and so does that log's line of it.
      if (!_logs[i]->_earlierBytes.empty() && _logs[i]->HeldEarlier(entries[e].Str())) continue;
      // An item recorded before its copy, which never put its file in place (its source could not
      // be read, its file could not take the name): what is there is the player's, and stays.
      CStringW file = parsed ? FileOfLine(line).c_str() : L"";
      if (_copyTargets.count(file.Str()) && !PlacedByThisRun(file)) continue;
      // Firewall exceptions go through the system's firewall, which the removal actions do not reach.
      if (parsed && line.kind == LogKindFirewall)
        _platform.Integration().RemoveFirewallException(CStringW(line.payload.c_str()));
      else
        ProcessUninstallLine(removal, entries[e]);
    }
  }
  _keptAside.clear();
  // The earlier logs as they were, now that this run's own changes are undone.
  for (int i = 0; i < _logs.GetSize(); ++i)
  {
    const CSetupLogFileItem &log = *_logs[i];
    if (!log._journalStarted || log._earlierBytes.empty()) continue;
    _platform.ReplaceWholeFile(LogFilePath(log._fileName), log._earlierBytes.data(), log._earlierBytes.size());
  }
}

bool CSetupObject::PutBackKeptAside(const UninstallLine &line)
{
  std::wstring path = FileOfLine(line);
  if (path.empty()) return false;
  auto kept = _keptAside.find(path);
  if (kept == _keptAside.end()) return false;
  // Met again in a second log, or spelled another way, once it is back: there is nothing to put
  // back. The kept file is named after the spelling that kept it ("a.txt." would name another).
  PutBack(kept->spelling.c_str());
  return true;
}

void CSetupObject::DiscardKeptAside()
{
  for (const PathIdentity &kept : _keptAside)
  {
    // A kept file in use (the uninstall program, running while a repair ends) goes when the
    // system restarts; if not then, the next setup's copy or the removal takes it, as a
    // companion of its file.
    DiscardResult discarded = Discard(kept.spelling.c_str());
    if (discarded != DiscardResult::Gone)
      FrameLogText("The replaced file kept as %s could not be deleted; %s", WideToUtf8(KeptAsidePath(kept.spelling.c_str()).c_str()).Data(),
        discarded == DiscardResult::AtRestart ? "it goes when Windows restarts" : "it stays");
  }
  _keptAside.clear();
}
