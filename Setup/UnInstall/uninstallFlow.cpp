// The uninstall program's run: start-up and its two stages.
#include "Setup/UnInstall/uninstallFlow.hpp"

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Common/exitCodes.hpp"
#include "Setup/Common/programFailure.hpp"
#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/setupLanguages.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/UnInstall/gameDirs.hpp"
#include "Setup/UnInstall/uninstallCommandLine.hpp"
#include "Setup/UnInstall/uninstallLogReader.hpp"
#include "Setup/UnInstall/uninstallMessages.hpp"
#include "Setup/UnInstall/uninstallReplay.hpp"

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

/// The note that the removal was not complete: UNINSTALL_END_INCOMPLETE with what stayed, or a
/// plain English text when the stringtable lacks it, so that a failure never reads as success.
CStringW IncompleteNote(UninstallProgram &program, const CStringW &leftovers)
{
  CStringW note = FormatUninstallMessage(UninstallEndIncompleteKey, program._appName, leftovers, MaxEndMessageLength);
  if (!IsMissingMessage(note)) return note;
  return program._appName + L" could not be removed completely. These are still there:" + leftovers;
}

/// Between the end message and the note on a kept folder.
const wchar_t ParagraphBreak[] = L"\n\n";

/// The note on the install folder when the removal left files in it that the installation
/// did not make (the player's saves and notes): UNINSTALL_END_KEPT with the folder's path.
/// Empty when the folder is gone or empty, or the stringtable lacks the text.
CStringW KeptFolderNote(UninstallProgram &program, const CStringW &installFolder)
{
  IRemovalPlatform &removal = program._platform.Removal();
  if (installFolder.IsEmpty() || !removal.PathExists(installFolder) || IsDirectoryEmpty(removal, installFolder))
    return CStringW();
  CStringW note = FormatUninstallMessage(UninstallEndKeptKey, program._appName, installFolder, MaxEndMessageLength);
  return IsMissingMessage(note) ? CStringW() : note;
}

/// The message-box caption: UNINSTALL_APP_NAME with the application name.
CStringW Caption(const UninstallProgram &program)
{
  return GetUninstallMessage(UninstallAppNameKey, program._appName);
}

/// Shows why stage 1 could not hand over to its copy (UNINSTALL_FAIL_ERROR, or plain English
/// when the stringtable lacks it): `what` failed, for the system's reason `error` (0: none).
int HandOverFailed(UninstallProgram &program, const CStringW &what, unsigned long error)
{
  CStringW reason = what;
  CStringW system = error ? SystemErrorText(error) : CStringW();
  if (!system.IsEmpty()) reason += L": " + system;
  CStringW text = FormatUninstallMessage(UninstallFailErrorKey, program._appName, reason, MaxErrorLength);
  if (IsMissingMessage(text)) text = program._appName + L" could not be removed: " + reason;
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
  if (!ReadUninstallLog(platform, program._logPath, program._appName, nullptr)) return ExitRefused;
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
  if (!CopyForHandOver(program, program._ownPath, tempProgram) ||
      !CopyForHandOver(program, program._stringtablePath, tempStringtable))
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
  // The current folder moves while folders are removed: E conditions need a fixed folder.
  CStringW logPath = platform.FullPath(program._logPath);
  if (logPath.IsEmpty()) return ExitRefused;
  std::vector<std::wstring> lines;
  if (!ReadUninstallLog(platform, logPath, program._appName, &lines)) return ExitRefused;

  UserDirsInfo userDirs(platform);
  CStringW installFolder = FolderOfPath(logPath);
  UninstallReplay replay(platform, userDirs, installFolder, program._upgradeMode);
  replay.ReplayUninstallLog(lines);
  CStringW leftovers = LeftoversText(replay, userDirs, program._ownPath);
  int exitCode = leftovers.IsEmpty() ? ExitSucceeded : ExitFailed;

  CStringW dirs = Utf8ToWide(GetLeftoverDirsText(userDirs));
  CStringW end = FormatUninstallMessage(UninstallEndKey, program._appName, dirs, MaxEndMessageLength);
  // An upgrade goes on installing into the folder: nothing to tell about it.
  // What the removal could not take is said first: the folder then holds more than the
  // player's own files.
  CStringW kept = !leftovers.IsEmpty() ? IncompleteNote(program, leftovers)
    : program._upgradeMode ? CStringW() : KeptFolderNote(program, installFolder);
  if (!dirs.IsEmpty())
  {
    // The question stays last, right above its Yes and No.
    if (!kept.IsEmpty()) end = kept + ParagraphBreak + end;
    int answer = platform.ShowMessage(end, Caption(program),
      MbYesNo | MbIconWarning | MbDefButton2);
    if (answer == IdYes) DeleteLeftoverDirs(userDirs);
    return exitCode;
  }
  CStringW endOk = GetUninstallMessage(UninstallEndOkKey, program._appName);
  if (!leftovers.IsEmpty())
  {
    platform.ShowMessage(kept, Caption(program), MbOk | MbIconWarning);
    return exitCode;
  }
  if (IsMissingMessage(endOk)) endOk = end;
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
