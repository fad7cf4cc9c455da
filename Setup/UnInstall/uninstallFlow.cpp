// The uninstall program's run: start-up and its two stages.
#include "Setup/UnInstall/uninstallFlow.hpp"

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Common/exitCodes.hpp"
#include "Setup/Common/gameLock.hpp"
#include "Setup/Common/programFailure.hpp"
#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/setupLanguages.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Setup/UnInstall/gameDirs.hpp"
#include "Setup/UnInstall/removalOrder.hpp"
#include "Setup/UnInstall/uninstallCommandLine.hpp"
#include "Setup/UnInstall/uninstallLogReader.hpp"
#include "Setup/UnInstall/uninstallMessages.hpp"
#include "Setup/UnInstall/uninstallReplay.hpp"
#include "Setup/WinApp/pathText.hpp"

namespace
{
/// The table every text of the program is looked up in.
const char StringtableName[] = "global";
/// Prefix of the temporary copy of the program.
const wchar_t TempFilePrefix[] = L"STP";
/// The log path's mark on the command line of stage 2.
const wchar_t LogArgumentStart[] = L"\" \"#@#";

/// True when `ownPath` is a copy that stage 1 made: a file of the temporary folder whose name
/// begins with the copies' prefix.
bool IsTemporaryCopy(IUninstallPlatform &platform, const CStringW &ownPath)
{
  CStringW temp = platform.TempFolder();
  if (temp.IsEmpty()) return false;
  int prefix = static_cast<int>(wcslen(TempFilePrefix));
  return ownPath.GetLength() > temp.GetLength() + prefix && ownPath.Left(temp.GetLength()).CompareNoCase(temp) == 0 &&
    ownPath.Mid(temp.GetLength()).Left(prefix).CompareNoCase(TempFilePrefix) == 0 &&
    ownPath.Mid(temp.GetLength()).FindOneOf(L"\\/") < 0;
}

/// What the replay could not remove, each on a line of its own between line ends, but for the
/// running program's own file (the upgrade runs the installed program itself, which cannot go
/// while it runs), then a data folder too long to look at; empty when everything went.
CStringW LeftoversText(const UninstallReplay &replay, const UserDirsInfo &userDirs, const CStringW &ownPath)
{
  CStringW list;
  for (const CStringW &left : replay.Leftovers())
    if (left.CompareNoCase(ownPath) != 0) list += L"\n" + left;
  RString pastLimit = userDirs.LocalDirPastLimit();
  if (!pastLimit.IsEmpty()) list += L"\n" + Utf8ToWide(pastLimit);
  return list.IsEmpty() ? list : list + L"\n";
}

/// The note that the removal was not complete: UNINSTALL_END_INCOMPLETE with what stayed.
CStringW IncompleteNote(UninstallProgram &program, const CStringW &leftovers)
{
  return FormatUninstallMessage(UninstallEndIncompleteKey, program._appName, leftovers, MaxEndMessageLength);
}

/// Between the end message and the note on a kept folder.
const wchar_t ParagraphBreak[] = L"\n\n";

/// The note on the install folder when the removal left files in it that the installation
/// did not make (the player's saves and notes): UNINSTALL_END_KEPT with the folder's path.
/// Empty when the folder is gone or holds nothing but the program's own files (the running
/// program and its stringtable, the log and its ".new" file).
CStringW KeptFolderNote(UninstallProgram &program, const CStringW &installFolder, const CStringW &logPath)
{
  std::vector<RemovalFolderEntry> entries;
  if (installFolder.IsEmpty() || !program._platform.Removal().ListFolder(installFolder, entries)) return CStringW();
  for (const RemovalFolderEntry &entry : entries)
  {
    CStringW path = installFolder + L"\\" + entry.name.c_str();
    bool own = false;
    for (const CStringW &file : {program._ownPath, program._stringtablePath, logPath, logPath + L".new"})
      own = own || SamePath(path, file);
    if (!own) return FormatUninstallMessage(UninstallEndKeptKey, program._appName, installFolder, MaxEndMessageLength);
  }
  return CStringW();
}

/// The message-box caption: UNINSTALL_APP_NAME with the application name.
CStringW Caption(const UninstallProgram &program)
{
  return GetUninstallMessage(UninstallAppNameKey, program._appName);
}

/// Shows why stage 1 could not hand over to its copy (UNINSTALL_FAIL_ERROR): `what` failed, for
/// the system's reason `error` (0: none).
int HandOverFailed(UninstallProgram &program, const CStringW &what, unsigned long error)
{
  CStringW reason = what;
  CStringW system = error ? SystemErrorText(error) : CStringW();
  if (!system.IsEmpty()) reason += L": " + system;
  CStringW text = FormatUninstallMessage(UninstallFailErrorKey, program._appName, reason, MaxErrorLength);
  program._platform.ShowMessage(text, Caption(program), MbOk | MbIconError);
  return ExitFailed;
}

/// Copies `source` over `destination`; on failure shows why and answers false.
bool CopyForHandOver(UninstallProgram &program, const CStringW &source, const CStringW &destination)
{
  IUninstallPlatform &platform = program._platform;
  if (!platform.Removal().PathExists(source))
  {
    HandOverFailed(program, L"cannot find " + source, 0);
    return false;
  }
  if (platform.CopyFileOver(source, destination)) return true;
  HandOverFailed(program, L"cannot copy " + source + L" to " + destination, platform.LastError());
  return false;
}

/// Reads and checks the log at `path` into `file`. Shows why when it cannot be read (the box of
/// a missing log, with the system's reason) or when nothing in it can be trusted
/// (UNINSTALL_FAIL_DAMAGED); ExitSucceeded when it can be replayed, else ExitRefused.
int ReadLog(UninstallProgram &program, const CStringW &path, UninstallLogFile &file)
{
  IUninstallPlatform &platform = program._platform;
  if (!ReadUninstallLogFile(platform, path, file))
  {
    unsigned long error = platform.LastError();
    CStringW system = error ? SystemErrorText(error) : CStringW();
    CStringW what = system.IsEmpty() ? path : path + L" (" + system + L")";
    FrameLogError("Cannot read the log %s", WideToUtf8(what).Data());
    CStringW text = FormatUninstallMessage(UninstallFailNotFoundKey, program._appName, what, MaxNotFoundLength);
    platform.ShowMessage(text, Caption(program), MbOk | MbIconError);
    return ExitRefused;
  }
  if (!file.damage.noName) program._appName = file.appName;
  if (!file.damage.Untrusted()) return ExitSucceeded;
  FrameLogError("Nothing in the log %s can be trusted: %s", WideToUtf8(path).Data(),
    file.damage.noName ? "it has no name line" : "it names nothing");
  CStringW text = FormatUninstallMessage(UninstallFailDamagedKey, program._appName, path, MaxNotFoundLength);
  platform.ShowMessage(text, Caption(program), MbOk | MbIconError);
  return ExitRefused;
}

/// Takes the game's lock for this removal (`keep`: until the program ends; else only to see
/// that it is free). When another program holds it, or the system refuses it, says so and
/// answers false.
bool TakeLock(UninstallProgram &program, bool keep)
{
  unsigned long error = 0;
  GameLockHolder holder = TakeGameLock(program._appName, GameLockHolder::Uninstall, &error);
  if (!keep) ReleaseGameLocks();
  if (holder == GameLockHolder::None) return true;
  RString game = WideToUtf8(program._appName);
  if (holder == GameLockHolder::Refused)
    FrameLogError("The lock of %s cannot be taken: %s", game.Data(), WideToUtf8(SystemErrorText(error)).Data());
  else
    FrameLogError("Another program is changing %s", game.Data());
  // Until the holder has said what it is, or when the lock is another user's, either may run.
  const char *key = holder == GameLockHolder::Uninstall ? UninstallBusyRemovalKey
    : holder == GameLockHolder::Setup                   ? UninstallBusySetupKey
                                                        : UninstallBusyUnknownKey;
  program._platform.ShowMessage(GetUninstallMessage(key, program._appName), Caption(program), MbOk | MbIconWarning);
  return false;
}

/// Logs how the log is damaged.
void LogDamage(const CStringW &path, const UninstallLogDamage &damage)
{
  RString log = WideToUtf8(path);
  if (damage.cutLine) FrameLogError("The log %s ends in a line cut short", log.Data());
  if (damage.droppedLines)
    FrameLogError("The log %s holds %u lines that no log holds (NUL bytes, or too long)", log.Data(),
      static_cast<unsigned>(damage.droppedLines));
  if (damage.noOwnLine) FrameLogError("The log %s does not list itself: its last lines are missing", log.Data());
}
} // namespace

int ConfirmAndRelaunch(UninstallProgram &program)
{
  IUninstallPlatform &platform = program._platform;
  program._logPath = ReplaceExtension(program._ownPath, L"log");
  if (!platform.Removal().PathExists(program._logPath))
  {
    CStringW text = FormatUninstallMessage(UninstallFailNotFoundKey, program._appName, program._logPath, MaxNotFoundLength);
    platform.ShowMessage(text, Caption(program), MbOk | MbIconError);
    return ExitRefused;
  }
  UninstallLogFile file;
  int read = ReadLog(program, program._logPath, file);
  if (read != ExitSucceeded) return read;
  if (!TakeLock(program, false)) return ExitBusy;
  CStringW question = GetUninstallMessage(UninstallQuestionKey, program._appName);
  int answer = platform.ShowMessage(question, Caption(program),
    MbYesNo | MbIconQuestion | MbDefButton2);
  if (answer != IdYes) return ExitCancelled;

  // Each failure says why: the player pressed Yes and must not be left with nothing.
  CStringW tempFolder = platform.TempFolder();
  if (tempFolder.IsEmpty()) return HandOverFailed(program, L"no temporary folder", platform.LastError());
  CStringW tempProgram = platform.CreateTempFile(tempFolder, TempFilePrefix);
  if (tempProgram.IsEmpty())
    return HandOverFailed(program, L"cannot create a file in " + tempFolder, platform.LastError());
  CStringW tempStringtable = ReplaceExtension(tempProgram, L"csv");
  // The stringtable is optional: without it every text is the built-in English one.
  bool stringtable = platform.Removal().PathExists(program._stringtablePath);
  if (!CopyForHandOver(program, program._ownPath, tempProgram) ||
      (stringtable && !CopyForHandOver(program, program._stringtablePath, tempStringtable)))
  {
    // Nothing is started: what was made in the temporary folder goes again.
    platform.Removal().RemoveFile(tempStringtable);
    platform.Removal().RemoveFile(tempProgram);
    return ExitFailed;
  }
  // The copy goes when it has ended; it removes its stringtable itself (RunUninstall).
  if (!platform.StartProcess(L"\"" + tempProgram + LogArgumentStart + program._logPath + L"\"", tempProgram))
  {
    unsigned long error = platform.LastError();
    platform.Removal().RemoveFile(tempStringtable);
    return HandOverFailed(program, L"cannot start " + tempProgram, error);
  }
  return ExitSucceeded;
}

int RunUninstall(UninstallProgram &program)
{
  IUninstallPlatform &platform = program._platform;
  IRemovalPlatform &removal = platform.Removal();
  // The current folder moves while folders are removed: E conditions need a fixed folder.
  CStringW logPath = platform.FullPath(program._logPath);
  if (logPath.IsEmpty()) logPath = program._logPath;
  UninstallLogFile file;
  int read = ReadLog(program, logPath, file);
  if (read != ExitSucceeded) return read;
  // The upgrade's setup program, which started this one, holds the lock.
  if (!program._upgradeMode)
  {
    if (!TakeLock(program, true)) return ExitBusy;
    // Read again: a setup program may have ended between the first reading and the lock.
    read = ReadLog(program, logPath, file);
    if (read != ExitSucceeded) return read;
  }
  if (file.damage.Any()) LogDamage(logPath, file.damage);
  // From here on the log's path is spelled as the log spells it, so that its own lines and the
  // folders that hold it are known.
  if (!file.ownPath.IsEmpty()) logPath = file.ownPath;

  RemovalOrder order = OrderForRemoval(file.entries, logPath, program._appName);
  // A log that lost its end still goes when its lines are done.
  if (file.damage.noOwnLine) order.ownFiles.push_back(MakeUninstallLine(LogKindFile, logPath));
  // Written in the order of the removal, each line is cut off the log once it is done: a
  // removal cut short leaves a log of what is still there, which the next one starts from.
  std::vector<uint64_t> restStarts;
  bool recording = platform.ReplaceWholeFile(logPath, RemovalLogBytes(file.nameLine, order, restStarts));
  if (!recording) FrameLogError("Cannot rewrite %s: a removal cut short starts again from its first line", WideToUtf8(logPath).Data());
  CStringW freshLog = logPath + L".new";
  if (!recording) DeleteFileIfExists(removal, freshLog);

  UserDirsInfo userDirs(platform);
  CStringW installFolder = FolderOfPath(logPath);
  UninstallReplay replay(platform, userDirs, installFolder, program._upgradeMode);
  replay.ReplayUninstallLog(order,
    [&](size_t done) {
      if (recording && !platform.CutFile(logPath, restStarts[done]))
      {
        FrameLogError("Cannot cut %s: a removal cut short starts again from its first line", WideToUtf8(logPath).Data());
        recording = false;
      }
    },
    [&] { DeleteFileIfExists(removal, freshLog); });
  CStringW leftovers = LeftoversText(replay, userDirs, program._ownPath);
  bool damaged = file.damage.Any();
  int exitCode = leftovers.IsEmpty() && !damaged ? ExitSucceeded : ExitFailed;

  CStringW dirs = Utf8ToWide(GetLeftoverDirsText(userDirs));
  CStringW end = FormatUninstallMessage(UninstallEndKey, program._appName, dirs, MaxEndMessageLength);
  // What the removal could not take, or may have missed, is said first: the folder then holds
  // more than the player's own files. An upgrade goes on installing into the folder: nothing
  // to tell about it.
  CStringW problems = damaged ? FormatUninstallMessage(UninstallEndDamagedKey, program._appName, logPath, MaxEndMessageLength)
                              : CStringW();
  if (!leftovers.IsEmpty())
    problems += (problems.IsEmpty() ? CStringW() : CStringW(ParagraphBreak)) + IncompleteNote(program, leftovers);
  CStringW kept = !problems.IsEmpty() ? problems : program._upgradeMode ? CStringW() : KeptFolderNote(program, installFolder, logPath);
  if (!dirs.IsEmpty())
  {
    // The question stays last, right above its Yes and No.
    if (!kept.IsEmpty()) end = kept + ParagraphBreak + end;
    int answer = platform.ShowMessage(end, Caption(program), MbYesNo | MbIconWarning | MbDefButton2);
    if (answer == IdYes) DeleteLeftoverDirs(userDirs);
    return exitCode;
  }
  if (!problems.IsEmpty())
  {
    platform.ShowMessage(problems, Caption(program), MbOk | MbIconWarning);
    return exitCode;
  }
  // A stringtable without the text of a removal that left nothing says it with UNINSTALL_END.
  CStringW endOk = HasUninstallText(UninstallEndKey) && !HasUninstallText(UninstallEndOkKey)
    ? end : GetUninstallMessage(UninstallEndOkKey, program._appName);
  if (!kept.IsEmpty()) endOk += ParagraphBreak + kept;
  platform.ShowMessage(endOk, Caption(program), MbOk | MbIconInformation);
  return exitCode;
}

int UninstallMain(IUninstallPlatform &platform, const CStringWArray &args)
{
  UninstallProgram program(platform);
  return RunCatchingExceptions([&] { return RunStages(program, args); },
    [&](const std::string &error)
    {
      CStringW text = FormatUninstallMessage(UninstallFailErrorKey, program._appName,
        Utf8ToWide(error.c_str()).c_str(), MaxErrorLength);
      platform.ShowMessage(text, Caption(program), MbOk | MbIconError);
    });
}

int RunStages(UninstallProgram &program, const CStringWArray &args)
{
  IUninstallPlatform &platform = program._platform;
  UninstallCommandLine line = ParseUninstallCommandLine(args);
  GCurrentLanguage = FindSetupLanguage(platform.UserDefaultLanguageId()).name;
  program._ownPath = platform.ModuleFileName();
  program._stringtablePath = ReplaceExtension(program._ownPath, L"csv");
  LoadStringtable(StringtableName, WideToUtf8(program._stringtablePath), 0.0f, true, nullptr);
  program._upgradeMode = line.upgradeMode;
  // Stage 1's copy in the temporary folder: its stringtable, read now, goes at once (the
  // program file goes when it has ended).
  if (line.hasLog && IsTemporaryCopy(platform, program._ownPath)) platform.Removal().RemoveFile(program._stringtablePath);
  if (!line.hasLog) return ConfirmAndRelaunch(program);
  program._logPath = line.logPath;
  return RunUninstall(program);
}
