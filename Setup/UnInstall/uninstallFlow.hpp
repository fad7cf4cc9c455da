// The uninstall program's run: start-up, stage 1 (ask, copy to the temporary folder, restart) and stage 2 (replay).
#pragma once

#include "Setup/UnInstall/uninstallMessages.hpp"
#include "Setup/UnInstall/uninstallPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// The state of one run of the program.
struct UninstallProgram
{
  explicit UninstallProgram(IUninstallPlatform &platform) : _platform(platform) {}

  IUninstallPlatform &_platform;
  CStringW _ownPath;                 ///< the program file
  CStringW _stringtablePath;         ///< the own path with the extension "csv"
  CStringW _logPath;                 ///< the log that stage 2 replays
  CStringW _appName = DefaultAppName; ///< what "%0" stands for; the log's first line
  bool _upgradeMode = false;         ///< "-upgrade": the registry is left alone
};

/// The whole program: reads `args` (the command line after the program's name), sets the
/// current language from the user's default language, loads the stringtable "global" beside
/// the program (stage 2: beside its log, the installed program's, which stage 1 does not copy; a
/// missing one, or a missing key, gives the built-in English text) and runs stage 1 without a
/// "#@#" argument, stage 2 with one (a kill point, "#@#", first). Returns the exit code of the stage that ran; an
/// exception that escapes it is logged and shown in the UNINSTALL_FAIL_ERROR box with its text,
/// and the result is ExitFailed.
int UninstallMain(IUninstallPlatform &platform, const CStringWArray &args);

/// UninstallMain's work, on `program` (whose _platform it uses), without the last catch.
int RunStages(UninstallProgram &program, const CStringWArray &args);

/// Stage 1: the log beside the program (its extension "log"); without it, unless a removal
/// killed after it deleted its log left its mark (RemovalMarkPath) and an Add/Remove Programs
/// entry that starts this program (FindOwnEntry), which stage 2 finishes, the
/// UNINSTALL_FAIL_NOTFOUND box naming it, and the same
/// box with the system's reason when it cannot be read; UNINSTALL_FAIL_DAMAGED when nothing in
/// it can be trusted; UNINSTALL_BUSY_* when the game's setup program or another removal of it
/// is running. Else, once the user answers Yes to UNINSTALL_QUESTION, copies the program to a
/// new temporary file ("STP" prefix) and starts that copy with "#@#" and the log path, without
/// waiting; the copy's program file goes when it has ended, however it ends. Any failure after
/// the question removes what it made in the temporary folder and shows UNINSTALL_FAIL_ERROR
/// with what failed and the system's reason.
/// Returns ExitSucceeded once the copy has started, ExitRefused without a readable or
/// trustworthy log, ExitBusy when another program holds the game's lock, ExitCancelled for
/// any answer but Yes, ExitFailed when the copy could not be made or started.
int ConfirmAndRelaunch(UninstallProgram &program);

/// Stage 2: reads the log (refused with a box as in stage 1 when it cannot be read or trusted),
/// takes the game's lock for the rest of the run (not in upgrade mode: the setup program that
/// started it holds it), rewrites the log in removal order (removalOrder.hpp) and replays it
/// against the install folder (the log's folder, made absolute first), cutting each done line
/// off the log, so that a removal cut short leaves the log of what is still there; the log and
/// its ".new" file, the program, the folders that hold them and the Add/Remove Programs entry go
/// last; the removal's mark is written just before the log goes and goes after the program.
/// Without the log but with the mark, the entry that starts a program named like it
/// (FindOwnEntry) stands for it: what a removal killed after it deleted its log left
/// (OrderWithoutLog) is removed. Without both, the log is missing: refused, nothing removed.
/// A log whose access list lets others than administrators change it (OnlyAdministratorsCanChange,
/// on a system that enforces the lists) is damaged, and only what it names inside the install
/// folder and the entry that starts a program named like it go (KeepInsideFolder); so for a log
/// whose closing record does not match its lines or that has none (damaged, or interrupted).
/// Of any log, no F, D or E line is followed through a link (UninstallReplay::MayFollow).
/// Then, but in upgrade mode (the game is installed again: no box, no data folder deleted,
/// what went wrong logged and told by the exit code alone), shows UNINSTALL_END with the
/// data folders that are left and deletes them on Yes, or UNINSTALL_END_OK (the filled
/// UNINSTALL_END when the stringtable has that key and lacks this one) when none is left; a
/// damaged log (UninstallLogDamage) adds UNINSTALL_END_DAMAGED, a log without its closing
/// record (an interrupted installation's; not in upgrade mode) UNINSTALL_END_INTERRUPTED, what
/// could not be removed UNINSTALL_END_INCOMPLETE. Failures of single removals do not stop the
/// replay. Returns ExitSucceeded when everything went (the running program's own file aside),
/// ExitFailed when a file, an empty folder, a key or a value could not be removed
/// (UninstallReplay::Leftovers), the data folder below Local Application Data is too long to
/// look at (UserDirsInfo::LocalDirPastLimit), the log was damaged or had no closing record (not
/// in upgrade mode), ExitRefused when the log does not
/// read or cannot be trusted, ExitBusy when another program holds the game's lock.
int RunUninstall(UninstallProgram &program);

