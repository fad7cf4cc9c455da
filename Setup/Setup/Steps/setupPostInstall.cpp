// Run-after programs on their worker thread, and the finish actions of a successful
// installation.
#include "Setup/Setup/Steps/setupPostInstall.hpp"

#include <algorithm>
#include <cwctype>
#include <mutex>
#include <system_error>

#include "Setup/Common/removalActions.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"

namespace
{
/// Tries to delete a run-after program once it has ended, and the pause after each failed try.
constexpr int RunAppDeleteTries = 10;
constexpr int RunAppDeletePauseMs = 100;
/// The language placeholder of W and O targets.
const wchar_t LanguagePlaceholder[] = L"%L";

/// `path` quoted, so that a blank in it never splits the program's name.
CStringW Quoted(const CStringW &path) { return L"\"" + path + L"\""; }

/// The base folder that a finish action's base letter names, with a trailing backslash; empty
/// for A and unknown letters.
CStringW FinishBase(const CSetupObject &setup, wchar_t letter)
{
  CStringW base;
  if (letter == L'D') EnsureTrailingBackslash(base, setup._installFolder);
  else if (letter == L'S') EnsureTrailingBackslash(base, setup._setupFolder);
  return base;
}

/// The file of the user's language when `path` has "%L" and that file exists; else the path
/// without "%L" when that exists; else the language's file.
CStringW LanguageVariant(CSetupObject &setup, const CStringW &path)
{
  if (path.Find(LanguagePlaceholder) < 0) return path;
  CStringW language = path, plain = path;
  language.Replace(LanguagePlaceholder, GLanguageSuffix);
  plain.Replace(LanguagePlaceholder, L"");
  if (setup._platform.PathExists(language)) return language;
  if (setup._platform.PathExists(plain)) return plain;
  return language;
}
} // namespace

bool FinishActionCaption(const CStringW &line, CStringW &caption)
{
  int bar = line.GetLength() > FinishTargetPosition ? line.Find(L'|', FinishTargetPosition) : -1;
  if (bar < 0) return false;
  caption = line.Mid(bar + 1);
  return true;
}

int CSetupObject::PollRunAppThread()
{
  {
    std::lock_guard<SetupLock> guard(_runAppLock);
    if (_runAppRunning) return 0;
    _runAppRunning = true;
  }
  // The worker has run: the step machine joins it.
  if (_runAppThread.joinable()) return 1;
  try
  {
    if (_beforeThreadStart) _beforeThreadStart();
    _runAppThread = std::thread([this] {
      try
      {
        RunAppWorker();
      }
      catch (...)
      {
        // Rethrown by the step machine, which shows it and rolls back.
        std::lock_guard<SetupLock> guard(_runAppLock);
        _runAppException = std::current_exception();
        _runAppRunning = false;
      }
    });
  }
  catch (const std::system_error &)
  {
    ShowText(L"Cannot create Thread.", MbIconError);
    Warn(L"run-after programs:", L"their thread could not be made");
    std::lock_guard<SetupLock> guard(_runAppLock);
    _runAppRunning = false;
    return 1;
  }
  return 0;
}

void CSetupObject::RunAppWorker()
{
  CStringW folder;
  EnsureTrailingBackslash(folder, _installFolder);
  IRemovalPlatform &files = _platform.Removal();
  for (int i = 0; i < _runApps.GetSize(); ++i)
  {
    const CSetupFileItem &item = *_runApps[i];
    CStringW program = folder + item._destination;
    bool stopped;
    {
      std::lock_guard<SetupLock> guard(_runAppLock);
      stopped = _runAppStop;
    }
    // A cancelled installation starts no further program: its rollback waits for this worker.
    if (!stopped && CheckCondition(item._condition, CStringW()))
    {
      if (_platform.Integration().RunProgram(CStringW(), Quoted(program) + L" " + item._arguments, folder, true))
        files.MakeWritable(program);
      else
      {
        // Warned on the steps' thread once the worker is joined: _warnings is theirs.
        std::lock_guard<SetupLock> guard(_runAppLock);
        _runAppNotStarted.push_back(program);
      }
    }
    // Never left behind, whether it ran or not.
    DeleteFileWithRetries(files, program, RunAppDeleteTries, RunAppDeletePauseMs);
  }
  std::lock_guard<SetupLock> guard(_runAppLock);
  _runAppRunning = false;
}

int CSetupObject::ShowResultDialog()
{
  if (!_silent)
  {
    _platform.Integration().RunResultDialog(*this);
    return 1;
  }
  // No window: the actions the dialog would offer ticked, as if OK were pressed at once.
  int count = std::min(static_cast<int>(_finishActions.size()), static_cast<int>(MaxFinishActions));
  for (int i = 0; i < count; ++i)
  {
    CStringW caption;
    _finishActionRun[i] = _finishActions[i].GetAt(FinishTickPosition) == L'+' && FinishActionCaption(_finishActions[i], caption);
  }
  return 1;
}

bool RunFinishAction(CSetupObject &setup, int index)
{
  const CStringW &line = setup._finishActions[index];
  if (line.GetLength() < FinishShortestLine) return false;
  wchar_t kind = static_cast<wchar_t>(towupper(line.GetAt(FinishKindPosition)));
  wchar_t baseLetter = static_cast<wchar_t>(towupper(line.GetAt(FinishBasePosition)));
  CStringW base = FinishBase(setup, baseLetter);
  CStringW target;
  if (line.GetLength() > FinishTargetPosition)
  {
    int bar = line.Find(L'|', FinishTargetPosition);
    target = bar < 0 ? line.Mid(FinishTargetPosition) : line.Mid(FinishTargetPosition, bar - FinishTargetPosition);
  }
  // W and O look for the user's language; E takes its text as written.
  CStringW path = base + target;
  if (baseLetter != L'A') path = LanguageVariant(setup, path);
  ISystemIntegration &system = setup._platform.Integration();
  switch (kind)
  {
  case L'W': return system.RunProgram(path, CStringW(), CStringW(), true);
  case L'O': system.ShellOpen(path, base); return false;
  case L'E': break;
  default: return false;
  }
  if (baseLetter == L'A')
  {
    bool desktop = target.CompareNoCase(L"createdesktop") == 0, sendTo = target.CompareNoCase(L"createsendto") == 0;
    if (desktop) setup.CreateDesktopShortcuts();
    if (sendTo) setup.CreateSendToShortcuts();
    // The new shortcuts' lines reach the log files, so the uninstall program removes them too.
    if (desktop || sendTo) setup.WriteUninstallLogs();
    return false;
  }
  system.SetCurrentFolder(base);
  int blank = target.Find(L' ');
  CStringW program = base + (blank < 0 ? target : target.Left(blank));
  CStringW commandLine = blank < 0 ? CStringW() : Quoted(program) + L" " + target.Mid(blank + 1);
  system.RunProgram(program, commandLine, base, false);
  return false;
}
