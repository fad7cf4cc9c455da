// The uninstall program's run: start-up and its two stages.
#include "Setup/UnInstall/uninstallFlow.hpp"

#include <string>
#include <cstdint>
#include <utility>
#include <vector>

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Common/durableFile.hpp"
#include "Setup/Common/exitCodes.hpp"
#include "Setup/Common/gameLock.hpp"
#include "Setup/Common/installerRunRecord.hpp"
#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/programFailure.hpp"
#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/setupLanguages.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Setup/UnInstall/gameDirs.hpp"
#include "Setup/UnInstall/ownEntry.hpp"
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

/// What the replay could not remove, each on a line of its own between line ends, but for the
/// running program's own file (the upgrade runs the installed program itself, which cannot go
/// while it runs), then a data folder too long to look at; empty when everything went.
CStringW LeftoversText(const UninstallReplay &replay, const UserDirsInfo &userDirs, const CStringW &ownPath)
{
  CStringW list;
  for (const CStringW &left : replay.Leftovers())
    if (!SamePath(left, ownPath)) list += L"\n" + left;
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

/// Folder levels below the install folder that KeptFolderNote looks into.
constexpr int MaxKeptFolderDepth = 32;

/// True when the log names `path` and, for a folder, everything in it: what the installation
/// made (a file its condition kept, a folder that held it), not the player's.
bool MadeByInstallation(IRemovalPlatform &removal, const CStringW &path, bool isFolder,
  const std::vector<uint64_t> &named, int depth)
{
  if (!NamesPath(named, path)) return false;
  if (!isFolder) return true;
  std::vector<RemovalFolderEntry> entries;
  if (depth == 0 || !removal.ListFolder(path, entries)) return false;
  for (const RemovalFolderEntry &entry : entries)
    if (!MadeByInstallation(removal, path + L"\\" + entry.name.c_str(), entry.isFolder && !entry.isLink, named, depth - 1))
      return false;
  return true;
}

/// The note on the install folder when the removal left files in it that the installation
/// did not make (the player's saves and notes): UNINSTALL_END_KEPT with the folder's path.
/// Empty when the folder is gone or holds nothing but the program's own files (the running
/// program and its stringtable, the log and its ".new" file) and what the log names.
CStringW KeptFolderNote(UninstallProgram &program, const CStringW &installFolder, const CStringW &logPath,
  const RemovalOrder &order)
{
  std::vector<RemovalFolderEntry> entries;
  IRemovalPlatform &removal = program._platform.Removal();
  if (installFolder.IsEmpty() || !removal.ListFolder(installFolder, entries)) return CStringW();
  std::vector<uint64_t> named = NamedPathHashes(order, installFolder);
  for (const RemovalFolderEntry &entry : entries)
  {
    CStringW path = installFolder + L"\\" + entry.name.c_str();
    bool own = false;
    for (const CStringW &file : {program._ownPath, program._stringtablePath, logPath, CStringW(ReplacementPath(logPath).c_str())})
      own = own || SamePath(path, file);
    if (!own && !MadeByInstallation(removal, path, entry.isFolder && !entry.isLink, named, MaxKeptFolderDepth))
      return FormatUninstallMessage(UninstallEndKeptKey, program._appName, installFolder, MaxEndMessageLength);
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
  if (file.damage.tooLarge)
    FrameLogError("The log %s is larger than any log (%u bytes at most)", WideToUtf8(path).Data(),
      static_cast<unsigned>(MaxLogFileBytes));
  else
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

/// For a log that is not taken at its word beyond the install folder, for `reason`: keeps of
/// `order` what it names inside the install folder, which is theirs to change anyway, and the
/// entry of the log's name when that entry starts a program named like the log (only
/// administrators write the entries).
void TrustOnlyInside(UninstallProgram &program, RemovalOrder &order, const CStringW &installFolder, const CStringW &logPath,
  const char *reason)
{
  FrameLogError("Only what the log %s names inside %s is removed: %s", WideToUtf8(logPath).Data(),
    WideToUtf8(installFolder).Data(), reason);
  IRemovalPlatform &removal = program._platform.Removal();
  RemovalOrder::Lines entry = order.entry;
  KeepInsideFolder(order, installFolder);
  CStringW entryName, entryProgram;
  if (FindOwnEntry(removal, logPath, entryName, entryProgram) && entryName.CompareNoCase(program._appName) == 0)
    order.entry = entry;
}

/// True when undoing `line` changes the registry (or a store of the system that keeps its data
/// there): everything but files, folders and the profile hints.
bool ChangesRegistry(const std::wstring &line)
{
  UninstallLine parsed;
  if (!ParseUninstallLine(line.c_str(), parsed)) return false;
  return parsed.kind != LogKindFile && parsed.kind != LogKindFolder && parsed.kind != LogKindConditionalFile &&
    parsed.kind != LogKindProfile;
}

/// True when the log at `logPath` (full) is gone and a removal killed after it deleted the log
/// left its mark (RemovalMarkPath) and the Add/Remove Programs entry that starts a program named
/// like the log: `program._appName` then receives the entry's name and `entryProgram` the program.
/// A log that is simply gone (a cleaning tool, a scanner) leaves no mark.
bool FinishesWithoutLog(UninstallProgram &program, const CStringW &logPath, CStringW &entryProgram)
{
  IRemovalPlatform &removal = program._platform.Removal();
  return !removal.PathExists(logPath) && removal.PathExists(RemovalMarkPath(logPath)) &&
    FindOwnEntry(removal, logPath, program._appName, entryProgram);
}

/// Logs how the log is damaged.
void LogDamage(const CStringW &path, const UninstallLogDamage &damage)
{
  RString log = WideToUtf8(path);
  if (damage.cutLine) FrameLogError("The log %s ends in a line cut short", log.Data());
  if (damage.droppedLines)
    FrameLogError("The log %s holds %u lines that no log holds (NUL bytes, too long, not UTF-8)", log.Data(),
      static_cast<unsigned>(damage.droppedLines));
  if (damage.unparsedLines)
    FrameLogError("The log %s holds %u lines that are no entry", log.Data(), static_cast<unsigned>(damage.unparsedLines));
  if (damage.recordMismatch) FrameLogError("The log %s does not match its closing record", log.Data());
  if (damage.noOwnLine) FrameLogError("The log %s does not list itself: its last lines are missing", log.Data());
}
} // namespace

int ConfirmAndRelaunch(UninstallProgram &program)
{
  IUninstallPlatform &platform = program._platform;
  program._logPath = ReplaceExtension(program._ownPath, L"log");
  // A removal killed after it deleted its log leaves its mark and the entry that starts this
  // program: its second stage finishes the rest.
  CStringW entryProgram;
  bool withoutLog = FinishesWithoutLog(program, program._logPath, entryProgram);
  if (!withoutLog && !platform.Removal().PathExists(program._logPath))
  {
    CStringW text = FormatUninstallMessage(UninstallFailNotFoundKey, program._appName, program._logPath, MaxNotFoundLength);
    platform.ShowMessage(text, Caption(program), MbOk | MbIconError);
    return ExitRefused;
  }
  UninstallLogFile file;
  int read = withoutLog ? ExitSucceeded : ReadLog(program, program._logPath, file);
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
  if (!CopyForHandOver(program, program._ownPath, tempProgram))
  {
    // Nothing is started: what was made in the temporary folder goes again.
    platform.Removal().RemoveFile(tempProgram);
    return ExitFailed;
  }
  // The copy goes when it has ended, however it ends; it reads the stringtable beside the log.
  if (!platform.StartProcess(L"\"" + tempProgram + LogArgumentStart + program._logPath + L"\"", tempProgram))
    return HandOverFailed(program, L"cannot start " + tempProgram, platform.LastError());
  return ExitSucceeded;
}

int RunUninstall(UninstallProgram &program)
{
  IUninstallPlatform &platform = program._platform;
  IRemovalPlatform &removal = platform.Removal();
  // The current folder moves while folders are removed: E conditions need a fixed folder.
  CStringW logPath = platform.FullPath(program._logPath);
  if (logPath.IsEmpty()) logPath = program._logPath;
  // Without its log, a removal killed after it deleted the log: its entry names the program.
  CStringW entryProgram;
  bool withLog = !FinishesWithoutLog(program, logPath, entryProgram);
  UninstallLogFile file;
  int read = withLog ? ReadLog(program, logPath, file) : ExitSucceeded;
  if (read != ExitSucceeded) return read;
  // The upgrade's setup program, which started this one, holds the lock.
  if (!program._upgradeMode)
  {
    if (!TakeLock(program, true)) return ExitBusy;
    // Read again: a setup program may have ended between the first reading and the lock. The
    // first reading goes before: a large log is not held twice.
    withLog = withLog || removal.PathExists(logPath);
    file = UninstallLogFile();
    read = withLog ? ReadLog(program, logPath, file) : ExitSucceeded;
    if (read != ExitSucceeded) return read;
  }
  if (file.damage.Any()) LogDamage(logPath, file.damage);
  // From here on the log's path is spelled as the log spells it, so that its own lines and the
  // folders that hold it are known.
  if (!file.ownPath.IsEmpty()) logPath = file.ownPath;
  CStringW installFolder = FolderOfPath(logPath);
  // The install folder is the players' to write: a log there counts beyond it only when its
  // access list lets no one but administrators change it, as the setup program writes it.
  FileAccessList access;
  bool guarded = !withLog || !platform.EnforcesAccessLists() ||
    (platform.ReadAccessList(logPath, access) && OnlyAdministratorsCanChange(access));

  RemovalOrder order = withLog ? OrderForRemoval(std::move(file.entries), logPath, program._appName)
                               : OrderWithoutLog(logPath, entryProgram, program._appName);
  // A log that lost its end still goes when its lines are done.
  if (file.damage.noOwnLine) order.ownFiles.insert(order.ownFiles.begin(), order.lines.Add(MakeUninstallLine(LogKindFile, logPath)));
  // Its closing record is no seal (anyone who can write the log can compute it again), but a
  // log whose lines it does not match, or that has none, was not left as an installation ends.
  if (!guarded)
    TrustOnlyInside(program, order, installFolder, logPath, "others than administrators can change it");
  else if (withLog && !file.finished)
    TrustOnlyInside(program, order, installFolder, logPath,
      file.damage.recordMismatch ? "its closing record does not match its lines" : "it has no closing record");
  // Written in the order of the removal, each line is cut off the log once it is done: a
  // removal cut short leaves a log of what is still there, which the next one starts from.
  RemovalLogCuts cuts;
  std::string rewritten = withLog ? RemovalLogBytes(file.nameLine, order, file.finished && !file.damage.Any() && guarded, cuts)
                                  : std::string();
  bool recording = !rewritten.empty() && platform.ReplaceWholeFile(logPath, rewritten);
  rewritten = std::string();
  // The mark is no line of the log: it is written when the log goes, and goes after the program.
  CStringW mark = RemovalMarkPath(logPath);
  if (withLog) AppendRemovalMark(order, logPath);
  if (withLog && !recording)
    FrameLogError("Cannot rewrite %s: a removal cut short starts again from its first line", WideToUtf8(logPath).Data());
  CStringW freshLog = ReplacementPath(logPath).c_str();
  if (withLog && !recording) DeleteFileIfExists(removal, freshLog);

  UserDirsInfo userDirs(platform);
  UninstallReplay replay(platform, userDirs, installFolder, program._upgradeMode);
  replay.ReplayUninstallLog(order,
    [&](size_t done) {
      if (recording && ChangesRegistry(order.Text(order.rest[done]))) platform.FlushRegistry();
      if (recording && !platform.CutFile(logPath, cuts.Before(order, done)))
      {
        FrameLogError("Cannot cut %s: a removal cut short starts again from its first line", WideToUtf8(logPath).Data());
        recording = false;
      }
    },
    [&] {
      // What the replay changed in the registry is on the disc before the log that lists it goes.
      platform.FlushRegistry();
      DeleteFileIfExists(removal, freshLog);
      // Killed after the log went, the mark tells the next removal to finish from the entry.
      if (withLog && !platform.ReplaceWholeFile(mark, std::string()))
        FrameLogError("Cannot write %s: a removal killed from here on is not finished from its entry",
          WideToUtf8(mark).Data());
    });
  // The temporary installer folders that killed setup programs of the game left: this removal
  // holds the game's lock, as they did. The upgrade's setup program, which holds it instead,
  // runs from one of them.
  if (!program._upgradeMode)
    RemoveKilledInstallerRuns(removal, platform.TempFolder(), CStringW(),
      [&](const CStringW &path, std::string &bytes) { return platform.ReadWholeFile(path, bytes); },
      [&](const CStringW &key) { return GameLockName(key) == GameLockName(program._appName); });
  CStringW leftovers = LeftoversText(replay, userDirs, program._ownPath);
  bool damaged = file.damage.Any() || !guarded;
  // An installation that did not finish may have made what its log does not name yet. The
  // upgrade's setup program installs into the folder next: nothing to tell.
  bool unfinished = withLog && !damaged && !file.finished && !program._upgradeMode;
  int exitCode = leftovers.IsEmpty() && !damaged && !unfinished ? ExitSucceeded : ExitFailed;

  CStringW dirs = Utf8ToWide(GetLeftoverDirsText(userDirs));
  CStringW end = FormatUninstallMessage(UninstallEndKey, program._appName, dirs, MaxEndMessageLength);
  // What the removal could not take, or may have missed, is said first: the folder then holds
  // more than the player's own files. An upgrade goes on installing into the folder: nothing
  // to tell about it.
  CStringW problems = damaged      ? FormatUninstallMessage(UninstallEndDamagedKey, program._appName, logPath, MaxEndMessageLength)
                     : unfinished ? FormatUninstallMessage(UninstallEndInterruptedKey, program._appName, logPath, MaxEndMessageLength)
                                  : CStringW();
  if (!leftovers.IsEmpty())
    problems += (problems.IsEmpty() ? CStringW() : CStringW(ParagraphBreak)) + IncompleteNote(program, leftovers);
  // The upgrade goes on installing the game: the player's data stays, and the setup program
  // that waits for this one tells its result from the exit code.
  if (program._upgradeMode)
  {
    if (!problems.IsEmpty()) FrameLogError("%s", WideToUtf8(problems).Data());
    return exitCode;
  }
  CStringW kept = !problems.IsEmpty() ? problems : KeptFolderNote(program, installFolder, logPath, order);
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
  if (line.hasLog) platform.KillPoint(L"#@#");
  GCurrentLanguage = FindSetupLanguage(platform.UserDefaultLanguageId()).name;
  program._ownPath = platform.ModuleFileName();
  // Stage 2 runs from a copy in the temporary folder, without a stringtable of its own: it
  // reads the one beside the log (the installed program's), before anything is removed.
  program._stringtablePath = ReplaceExtension(line.hasLog ? line.logPath : program._ownPath, L"csv");
  LoadStringtable(StringtableName, WideToUtf8(program._stringtablePath), 0.0f, true, nullptr);
  program._upgradeMode = line.upgradeMode;
  if (!line.hasLog) return ConfirmAndRelaunch(program);
  program._logPath = line.logPath;
  return RunUninstall(program);
}
