// CSetupObject: the hub of the setup program, with every member the installation keeps, its
// step numbers and its result codes.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Setup/Setup/Formats/crcList.hpp"
#include "Setup/Setup/Formats/crcListIndex.hpp"
#include "Setup/Setup/Formats/fileList.hpp"
#include "Setup/Setup/State/copyTransaction.hpp"
#include "Setup/Setup/State/folderPresence.hpp"
#include "Setup/Setup/State/installationRecord.hpp"
#include "Setup/Setup/State/setupItems.hpp"
#include "Setup/Setup/State/setupLock.hpp"
#include "Setup/Setup/State/setupLogFileItem.hpp"
#include "Setup/Setup/State/setupPlatform.hpp"
#include "Setup/Setup/Formats/volumeTable.hpp"
#include "Setup/WinApp/cStringW.hpp"
#include "Setup/WinApp/ownedArray.hpp"

class CTwkSetupApp;

/// Step numbers of the step machine (Steps/setupSteps.cpp draws where each goes next).
enum SetupStep
{
  StepStart = 0,          ///< rights, preparation of the script, an earlier installation
  StepUpgrade = 1,        ///< the earlier installation's uninstall program in upgrade mode
  StepWizard = 5,         ///< the wizard, whose copy page drives steps 10 to 50
  StepCopyBegin = 10,     ///< the copy counter reset
  StepCopy = 11,          ///< one item per call; again while the copy worker runs
  StepCopyEnd = 12,       ///< the copy worker stopped
  StepDirectX = 20,       ///< the DirectX installer started
  StepDirectXWait = 22,   ///< again until the DirectX installer has ended
  StepOpenAL = 25,        ///< the OpenAL installer
  StepFirewall = 28,      ///< the firewall exceptions
  StepShortcuts = 30,     ///< the shortcuts
  StepRegister = 40,      ///< Add/Remove Programs, application keys, file types, registry values
  StepGameExplorer = 45,  ///< the Game Explorer entry
  StepRunApps = 48,       ///< again while the run-after worker runs
  StepWriteLogs = 50,     ///< the uninstall logs and the check-file list
  StepVersionCheck = 75,  ///< the installed game's version against the script's requirement
  StepResult = 100,       ///< the result message, rollback or finish actions, clean-up
  StepDone = 999,         ///< the machine has stopped
};

/// Results of the installation; 1, 2 and 3 are rolled back, 4 and -2 are not. From the
/// copy on a result only gets worse (CSetupObject::WorsenResult): -2 (a warning) below 4 (a
/// failure kept in place) below 2 and 3 (rolled back) below 1 (an internal error).
enum SetupResult
{
  ResultOK = 0,
  ResultInternalError = 1,
  ResultCancelled = 2,
  ResultError = 3,
  ResultErrorIgnored = 4,
  ResultDirectXError = -2,
  ResultBusy = -3, ///< another program holds the game's lock: nothing was done, nothing is undone
};

/// A started process (PROCESS_INFORMATION) in portable code.
struct SetupProcessInfo
{
  void *process = nullptr;  ///< process handle
  void *thread = nullptr;   ///< handle of its first thread
  uint32_t processId = 0;   ///< process id
  uint32_t threadId = 0;    ///< thread id
};

/// Thrown when a line of an uninstall log cannot be written before its change: the step stops
/// there, before the change, and CSetupObject::Step fails the run with its box.
struct LogJournalFailure
{
  CStringW path;       ///< the log file
  unsigned long error; ///< the system's error code
};

class CopyWorker;

/// Everything the installation knows, and the steps that act on it. Built with the
/// application object; the operating system is reached through `_platform` only.
class CSetupObject
{
public:
  /// Most finish actions (E, O and W lines) the script may give.
  static constexpr int MaxFinishActions = 10;

  /// Defaults of every member; `platform` must outlive the object.
  explicit CSetupObject(ISetupPlatform &platform);
  /// Stops the copy worker, waits for the run-after worker, then frees the items.
  virtual ~CSetupObject();
  CSetupObject(const CSetupObject &) = delete;
  CSetupObject &operator=(const CSetupObject &) = delete;

  /// @name Step machine
  /// @{
  /// _step := RunStep(_step); false when the new step is StepDone. An exception out of a step
  /// (or out of a worker, rethrown on this thread) is an internal error: logged, the copy
  /// stopped, then the result step shows it and rolls back; out of the result step itself it
  /// is shown at once and the machine stops.
  bool Step();
  /// Runs one step and returns the next; a number that is no step gives StepResult.
  int RunStep(int step);
  /// Start-step preparation: setup folder (the program's own folder when it carries its own
  /// script, else the current folder), script path, script, interpretation; false stops
  /// the installation (the failing part has set _result and said why).
  bool Prepare();
  /// @}

  /// @name Script (setupScript*.cpp)
  /// @{
  /// Loads "setup.dat" and its signature (resources first, else files in the setup folder),
  /// checks the signature with the built-in key, and fills _scriptLines and _lineFields.
  /// False after the read-error message, with _result set, when the script or its signature is
  /// missing or unreadable, or the signature does not verify; then nothing is loaded.
  bool LoadScript();
  /// True when the program's own file carries the script (a single-file setup program): no
  /// data module is given and its own resources hold "setup.dat".
  bool CarriesOwnScript();
  /// Appends the ':' fields of _scriptLines[line], each macro-expanded, to _lineFields.
  void SplitScriptLine(int line);
  /// Interprets _lineFields in order into the members; false when the script fails (a C line
  /// with fewer than 4 fields, an L line without a number, no total size) or another program
  /// holds the game's lock (LockGames). The lock is taken before anything is written (the CRC
  /// list's temporary files).
  bool ParseScript();
  /// Takes the lock of every game the script declares a log for (its Add/Remove Programs key),
  /// held until the program ends; a script that declares none takes no lock. When another
  /// setup or uninstall program holds one, says which (either, while the holder has not said
  /// yet, and when the system refuses the lock, whose reason is logged) and answers false with
  /// the result ResultBusy: the run then ends without touching anything. Holding them, it
  /// records them in its temporary installer folder (RecordInstallerRun) and takes the folders
  /// that killed runs of those games left (RemoveKilledInstallerRuns).
  bool LockGames();
  /// Adds to the record of the temporary installer folder (installerRunRecord.hpp) the games
  /// this run holds, once it holds them and the folder exists, and `file` (relative to the
  /// folder; null: none), before it is written there.
  void RecordInstallerRun(const CStringW *file);
  /// True when this run installs without a window: the script asks for a silent forced
  /// installation ("forceinstall silent") and the first application key exists, so that the
  /// start step goes straight to the copy (a first installation shows the wizard).
  bool IsSilentRun();
  /// SplitAtColon (free function) on behalf of the object.
  bool SplitAtColon(const CStringW &text, CStringW &head, CStringW &tail) const;
  /// @}

  /// @name Items, conditions and folder macros (setupFolders.cpp, setupItemLines.cpp)
  /// @{
  /// Inserts the file items of the folder `source` at `position` of _fileItems (advancing it):
  /// from the file list when it has entries (names below `source`), else by scanning
  /// root + source. Names that would leave the base folder are skipped.
  void ExpandFolderItem(const CStringWArray &logNames, const CStringW &root, const CStringW &source,
    const CStringW &destination, CCdRom *disc, int &position, const CStringW &condition, const CStringW &baseFolder);
  /// The folder that `macro` ("documents", "desktop", "programs", "N" ...) names, with
  /// `argument` below it; any other macro gives the argument unchanged.
  CStringW ResolveFolderMacro(const CStringW &macro, const CStringW &argument);
  /// True when `condition` is empty, or the file it names (below baseFolder, or the install
  /// folder when that is empty) can be opened; "!" in front asks that it cannot.
  bool CheckCondition(const CStringW &condition, const CStringW &baseFolder);
  /// `folder` with a trailing backslash and _jText appended (the wizard's folder browse).
  CStringW AppendFolderName(const CStringW &folder) const;
  /// @}

  /// @name Installer resources, the file list and the CRC list
  /// @{
  /// Unpacks every entry of the bank stored as resource `name` into the temporary installer
  /// folder; nothing when the resource is missing. Answers whether the bank holds an entry
  /// named `watched` (null: false), also when the folder is missing.
  bool ExtractResourceBank(const char *name, const char *watched = nullptr);
  /// ExtractResourceBank("SETUP_3RD_PARTY_AND_DATA") once per run.
  void ExtractThirdPartyData();
  /// ExtractResourceBank("DIRECTX_INSTALLER"), each time.
  void ExtractDirectXInstaller();
  /// Reads the "SETUP_FILE_LIST" resource into _fileList once it exists.
  void LoadFileList();
  /// The volume of the first file-list entry named `source` (any case) as a signed byte;
  /// -1 when there is none.
  int GetFileListVolume(const CStringW &source);
  /// True when an entry of the file list lies in a bank volume (volume above 0).
  bool FileListHasVolumes();
  /// Reads "setup.crc" from the temporary installer folder, else from the setup folder, into
  /// _crcList (empty when neither exists). A list the package holds but that cannot be read
  /// there is an error (the read-error box, the internal-error result, false): installing
  /// without it would skip the check of every file.
  bool LoadCrcList();
  /// The CRC of the first CRC-list entry whose name (without ".gz"/".xz") equals `source`'s.
  bool FindFileCrc(const CStringW &source, uint32_t &crc);
  /// @}

  /// @name Copying (the copy worker)
  /// @{
  /// The copy worker (Copy/copyWorker.hpp), made on the first call: the steps hand it the items
  /// and ask it how they went.
  CopyWorker &Copier();
  /// Holds the copy worker; its deleter comes from the Copy stage, which alone knows the type.
  using CopierOwner = std::unique_ptr<CopyWorker, void (*)(CopyWorker *)>;
  /// Waits for the run-after worker when it runs, then forgets its thread.
  void JoinRunAppThread();
  /// Tells the run-after worker to start no further program, then waits for the one it runs
  /// and forgets its thread: nothing the installation made may be undone under a running
  /// program.
  void StopRunAppThread();
  /// Creates the destination folders of `item`, records its lines and hands it to the worker:
  /// at once when the worker is free, else as the item after the one it copies.
  bool BeginCopyItem(const CStringW &destination, const CStringW &source, CSetupFileItem &item);
  /// Creates the destination's folders of the worker's current item once more (no log lines)
  /// and copies it again: a retry, or the item StartNextCopy took.
  void RetryCopy();
  /// Hands the item waiting behind one that failed to the worker, once the failure is answered;
  /// false when none waits.
  bool StartNextCopy();
  /// Creates the folders of `path` (without its file name when `endsWithFileName`), recording
  /// as a D line of log `logName` (none when empty) each level that the installation made: now,
  /// or by an earlier installation whose log _installationRecord read. Levels that were there
  /// before stay out of the log, so the removal leaves them.
  bool CreatePath(const CStringW &logName, const CStringW &path, bool endsWithFileName);
  /// Puts the copies waiting in _transaction in place, oldest first, each with its check-file
  /// entry (steps' thread, while the worker writes the next item). False when one cannot be: it
  /// stays first, with its message in the transaction's PlaceFailure.
  bool PlaceWrittenCopies();
  /// Deletes the first waiting copy, which could not be put in place (the user ignored it), and
  /// takes its bytes back from the progress counter.
  void DropFailedCopy();
  /// Appends the check-file entry of a finished file (under the copy's lock).
  void AddCheckFileEntry(const CStringW &destination, int64_t size);
  /// Writes the check-file list (_checkFileListName) into the setup folder.
  void WriteCheckFileList();
  /// @}

  /// @name Uninstall logs and rollback
  /// @{
  /// Adds "kind:text" (`kind` one of the LogKind constants) to the log named `logName` unless
  /// it holds it already; returns whether it was added. Once the journal is on, the entry is
  /// on the log file before this returns (on the disc itself, unless it names a file inside
  /// the install folder), so callers add it before the change it stands for. When the line
  /// cannot be written it is taken back and LogJournalFailure is thrown, so that the change is
  /// never made (after the result, a warning instead: the finished log is written whole).
  bool AddLogEntry(const CStringW &logName, wchar_t kind, const CStringW &text);
  /// Takes back an entry that AddLogEntry added for a change that then failed.
  void WithdrawLogEntry(const CStringW &logName, wchar_t kind, const CStringW &text);
  /// Turns the journal on (the copy begins): from now on every log is kept on the disc as it
  /// grows, beginning with what an earlier log of its name held, so that a run killed at any
  /// moment leaves a log that the uninstall program, or the next run, removes completely.
  void BeginLogJournal();
  /// Puts every log whose file is not yet in place into the install folder (once its folder
  /// exists), and appends the entries that its file lacks, all on the disc; throws
  /// LogJournalFailure (after the result: warns) when a file cannot be written.
  void SyncLogJournals();
  /// Puts the file of `log` in place, or appends the entries it lacks; with `durable`, on the
  /// disc itself. A file whose folder is still missing is written at a later call. 0, or the
  /// system's error code of the write that failed.
  unsigned long SyncLogJournal(CSetupLogFileItem &log, bool durable);
  /// A log file that could not be written (`error`, the system's code): before the result,
  /// throws LogJournalFailure; after it, a warning.
  void FailLogJournal(const CStringW &path, unsigned long error);
  /// Shows that a log line could not be written, with the system's reason, and fails the run
  /// (rolled back).
  void ReportLogJournalFailure(const LogJournalFailure &failure);
  /// False for the entry of a file or folder inside the install folder (the system's cache
  /// keeps it through a killed process; only a power cut loses it, with the file itself), true
  /// for the install folder and every change outside it, whose entry goes on the disc before the
  /// change.
  bool IsDurableEntry(wchar_t kind, const CStringW &text) const;
  /// Records the temporary installer folder and what it holds now in the system logs: it is
  /// removed at the end of the run, so a run killed before leaves it to the uninstall program.
  void RecordInstallerTemp();
  /// Takes those lines back once the end of the run has removed the folder, and writes the
  /// logs again when they were written with them.
  void ForgetInstallerTemp();
  /// Writes every log into the install folder (each through a new file that then replaces it).
  /// A log that cannot be written is shown; before the result step it fails the installation,
  /// after it (a finish action's shortcuts) it is a warning.
  void WriteUninstallLogs();
  /// Undoes every log's entries that this run added, newest first: a file that the copy
  /// replaced is put back, what an earlier log of the same name held stays (it was there
  /// before), and so does what is at the destination of a copy that never put its file in place;
  /// the rest goes. Then writes each earlier log back as it was.
  void ReplayUninstallLog();
  /// Reads the logs that an earlier installation left in the install folder into
  /// _installationRecord (before the upgrade hand-over removes them, and before the copy): what
  /// it made is recorded again by this installation, so a reinstall or an upgrade is removed
  /// as whole as the first installation.
  void ReadEarlierLogs();
  /// The bytes of a whole log file: its name line, the entries of an earlier log that this run
  /// did not add itself, this run's entries, then `ownFiles` (F lines of log files).
  std::string LogFileBytes(const CSetupLogFileItem &log, const CStringWArray &ownFiles) const;
  /// The file of log `name` in the install folder ("\UnInstall.log" adds no second "\").
  CStringW LogFilePath(const CStringW &name) const;
  /// True when the file at `path` is named like a log (its folder and name with any extension:
  /// the uninstall program and its stringtable) or is the program of a log's Add/Remove Programs
  /// entry. Add/Remove Programs starts that program as an administrator, and it reads its log
  /// and stringtable: each gets the log's access list before it takes its name.
  bool IsUninstallProgramFile(const CStringW &path) const;
  /// @}

  /// @name System integration
  /// @{
  void RunDirectXSetup();              ///< starts the DirectX redistributable
  void InstallOpenAL();                ///< runs the OpenAL installer
  void AddFirewallExceptions();        ///< the "firewall" values
  void RegisterWithGameExplorer();     ///< the "gameexplorer" value; may set ResultError
  void CreateStartMenuShortcuts();     ///< _startMenuShortcuts
  void CreateDesktopShortcuts();       ///< _desktopShortcuts
  void CreateSendToShortcuts();        ///< _sendToShortcuts
  void RegisterInstallation();         ///< Add/Remove Programs, application keys, file types, registry values
  /// 0 while the run-after worker runs (started on the first call), 1 when it has finished.
  int PollRunAppThread();
  /// The run-after worker's body (worker thread).
  void RunAppWorker();
  /// Runs the result dialog; sets _finishActionRun; returns 1.
  int ShowResultDialog();
  /// @}

  /// @name Language
  /// @{
  /// Sets the stringtable's current language from the user's default language and loads the
  /// table "global": ".\setup.csv" when it can be opened, else the "SETUP.CSV" resource written
  /// to "__localizeSetup.csv" in the temporary folder (deleted after loading).
  void InitLanguage();
  /// @}

  /// @name Messages (every text shown goes through here)
  /// @{
  /// Replaces every "%0" of `text` by GProductName, then shows it in a message box of `type`
  /// captioned with the application title; returns the pressed button. In a silent run
  /// (_silent) nothing is shown: the text goes to the log and the answer that changes nothing
  /// is returned at once (IdNo to a question, IdAbort to a copy error, IdOk to a message).
  int ShowMessage(CStringW &text, unsigned type, SetupWindow owner = nullptr);
  /// ShowMessage on a copy of `text`.
  int ShowText(CStringW text, unsigned type, SetupWindow owner = nullptr);
  /// The message "SETUP_STR_ERR_FILE_NOT_FOUND" with "%1" := `path` (MB_ICONERROR; the script's,
  /// the data module's and a source's paths are absolute, so that it names the folder looked
  /// in), and a log line that names the folder apart; with `setResult`, the result becomes
  /// ResultError (a file is missing or unreadable: no internal error).
  void ReportFileNotFound(const CStringW &path, bool setResult);
  /// The same with "SETUP_STR_ERR_FILE_READ".
  void ReportFileReadError(const CStringW &path, bool setResult);
  /// True when `path` exists; else, when `report`, ReportFileNotFound(path, true).
  bool CheckFileExists(const CStringW &path, bool report);
  /// Adds `line` and a line end to the run log (-log, _runLogPath), UTF-8; nothing without one.
  /// Every message shown (or answered without a box), every "Not made" warning and the exit
  /// code go there, so that whoever started a silent run can read how it ended.
  void AddToRunLog(const CStringW &line);
  /// A part beside the game's files was not made (`what`, naming `detail`): logged, and kept in
  /// _warnings, so that a successful installation ends with ExitWarnings.
  void Warn(const wchar_t *what, const CStringW &detail);
  /// _result := `result` when it is worse than the result so far: a warning never replaces a
  /// failure, a failure kept in place never a rolled-back one, an internal error replaces any
  /// other (the program itself failed, its rollback perhaps too), and of two other rolled-back
  /// results the first stays (it names what went wrong first).
  void WorsenResult(int result);
  /// @}

  ISetupPlatform &_platform; ///< the operating system

  int _step = StepStart;          ///< current step (SetupStep)
  int _result = ResultOK;         ///< result of the installation (SetupResult)
  CStringWArray _warnings;        ///< what was not made beside the game's files (Warn)
  bool _resultDecided = false;    ///< the result step has begun: later failures only warn
  CStringW _setupFolder;          ///< folder of the package's files, with a trailing backslash
  CStringW _installFolder = L"C:\\Program Files\\Kestrava Interactive"; ///< install folder (I line, wizard)
  CStringW _scriptPath;           ///< _setupFolder + "setup.dat"
  CStringWArray _scriptLines;     ///< script lines after macro expansion
  std::vector<CStringWArray> _lineFields; ///< per line, its ':' fields, each macro-expanded
  CStringWArray _profileTexts;    ///< texts of the U:P lines
  COwnedArray<CSetupFileItem> _fileItems;          ///< items to copy, in order
  COwnedArray<CSetupFileItem> _startMenuShortcuts; ///< S items of the program group
  COwnedArray<CSetupFileItem> _desktopShortcuts;   ///< S items with option D
  COwnedArray<CSetupFileItem> _sendToShortcuts;    ///< S items with option T
  COwnedArray<CPictureItem> _pictures;             ///< slide show of the copy page
  int64_t _totalSize = 0;         ///< size of the installation in bytes (L line)
  CStringW _jText = L"Kestrava Interactive"; ///< folder name appended to a browsed folder (J line)
  CStringW _programGroup = L"Kestrava Interactive"; ///< Start menu program group (G line)
  CStringW _checkFileListName = L"checkFileList.lst"; ///< file name of the check-file list (B line)
  CStringW _afterUpdateProgram;   ///< program of the M line
  CStringWArray _appKeys;         ///< application keys under HKEY_LOCAL_MACHINE (R lines)
  CStringW _defaultAppKey = L"Software\\Kestrava Interactive"; ///< key used when the script has no R line
  CStringW _targetFile;           ///< file that must exist in the chosen install folder (T line)
  bool _targetFileRequired = false; ///< T line option R
  bool _versionRequired = false;  ///< a "version" setting was given
  CStringW _requiredVersion;      ///< "major.minor" of the "version" setting
  CStringW _versionMessage;       ///< message of the "version" setting
  CStringWArray _systemLogs;      ///< logs open at the A line: they get the P, W and G lines
  CTwkSetupApp *_app = nullptr;   ///< back pointer, set by the application
  /// Called on the steps' thread before a message box or the disc dialog holds the steps: the
  /// wizard's copy page brings what it shows up to date, since the box keeps it on the screen.
  std::function<void()> _beforeBox;
  /// Called on the steps' thread after each item of the copy step, before the copies written
  /// earlier are put in place: tests hold the steps there to choose which thread goes first.
  std::function<void()> _beforePlacing;
  /// Called on the steps' thread before it makes the run-after worker's thread: tests throw
  /// std::system_error there, as a system that has no thread to give does.
  std::function<void()> _beforeThreadStart;
  /// Called on the worker's thread when it has taken an item, before it copies it: tests hold
  /// the worker there, so that the steps go on while it runs.
  std::function<void()> _beforeCopy;
  CStringWArray _finishActions;   ///< raw E, O and W lines, at most MaxFinishActions
  int32_t _finishActionRun[MaxFinishActions] = {}; ///< per finish action: 1 = run it
  CStringWArray _currentLogs;     ///< uninstall logs open at the current point of the script
  CStringWArray _tempFiles;       ///< U:F files, deleted from the install folder at the end
  CStringWArray _tempFolders;     ///< U:S folders, removed from the install folder at the end
  COwnedArray<CCdRom> _discs;     ///< discs of the C lines
  CCdRom *_currentDisc = nullptr; ///< parsing: the last C line's disc; copying: the disc in use
  CStringW _discRoot;             ///< where the disc in use was found, with a trailing backslash
  CFolderPresence _variantFiles;  ///< language variants beside the setup program, for the copy step
  CFolderPresence _unpackedFiles; ///< plain sources unpacked into the installer's temporary folder
  CCrcList _crcList;              ///< the CRC list
  CCrcListIndex _crcIndex;        ///< _crcList by name, for FindFileCrc
  int32_t _directXMode = 0;       ///< "directx": 0 dialog, 1 silent, 2 no
  CStringW _gameExplorerGdf;      ///< "gameexplorer" value
  CStringWArray _gePlayTasks;     ///< "geplaytask" values
  CStringWArray _geSupportTasks;  ///< "gesupporttask" values
  CStringWArray _fileTypes;       ///< "filetype" values
  CStringWArray _fileTypesEx;     ///< "filetypeex" values
  std::vector<RegistryEntry> _registryValues; ///< parsed "registry" values
  CStringWArray _firewallApps;    ///< "firewall" values
  bool _thirdPartyExtracted = false; ///< "SETUP_3RD_PARTY_AND_DATA" was extracted
  bool _gamesLocked = false;      ///< LockGames holds the lock of every game of _logs
  bool _lockedGamesRecorded = false; ///< the record of the temporary installer folder names them
  bool _crcListPackaged = false;     ///< that bank holds "setup.crc"
  bool _installOpenAL = true;     ///< "openAL"
  bool _showLicense = false;      ///< "license"
  bool _showInfo = false;         ///< "info"
  bool _showAllUsers = true;      ///< "allusers": the welcome page's all-users check box
  bool _createVersionFile = false; ///< "createVersionFile" (no step reads it)
  bool _showWelcome = true;       ///< "welcome"
  int32_t _forceInstall = 0;      ///< "forceinstall": 0 no, 1 yes, 2 silent
  /// The run installs without a window (IsSilentRun, decided once the script is read): no box
  /// waits for an answer from then on.
  bool _silent = false;
  bool _showResultOk = true;      ///< "showresultok"
  CVolumeTable _volumes;          ///< bank volumes
  CStringW _dataModulePath;       ///< data module from the command line, absolute
  CStringW _runLogPath;           ///< option -log, absolute: the run log; empty without one
  bool _debug = false;            ///< option -debug
  CStringW _upgradeNewFile;       ///< U:U first file
  CStringW _upgradeOldMarker;     ///< U:U second file
  bool _updater = false;          ///< option -updater
  std::optional<int> _elevatedExitCode; ///< the exit code of the elevated restart this one ran
  bool _runAfterUpdate = false;   ///< start the M program after an update run
  bool _setupModeMessage = false; ///< Z line "true"
  bool _hardDest = false;         ///< "harddest": no install-folder page
  bool _licenceNotAccepted = false; ///< the licence page's agreement is not given
  int32_t _licencePageIndex = -1; ///< the licence page's index in the wizard, -1 none
  COwnedArray<CSetupFileItem> _runApps; ///< run-after items of the "runapp" settings
  SetupLock _runAppLock;          ///< guards _runAppRunning, _runAppStop, _runAppNotStarted, _runAppException
  std::thread _runAppThread;      ///< run-after worker
  bool _runAppRunning = false;    ///< the run-after worker runs
  bool _runAppStop = false;       ///< the run-after worker starts no further program
  CStringWArray _runAppNotStarted; ///< run-after programs that did not start, warned once joined
  std::exception_ptr _runAppException; ///< what ended the run-after worker, for the steps' thread
  CStringW _failureReason;        ///< the internal error's text, shown with its result message
  CopyTransaction _transaction;   ///< what this run's copy changed and can undo; its lock is the copy's
  /// The copy worker (Copier), deleted by the stage that made it.
  CopierOwner _copier{nullptr, nullptr};
  int32_t _allUsers = 0;          ///< all-users choice of the welcome page
  AutoArray<FileListEntry> _fileList; ///< the "SETUP_FILE_LIST" resource
  bool _fileListLoaded = false;   ///< the file list was read
  uint32_t _directXVersion = 0;   ///< DirectX version from the probe
  uint32_t _directXRevision = 0;  ///< DirectX revision from the probe
  int32_t _installDirectX = 1;    ///< the DirectX page's check box
  SetupProcessInfo _directXProcess; ///< the started DirectX installer
  bool _directXRunning = false;   ///< the DirectX installer runs and is waited for
  int32_t _stepAfterDirectX = StepOpenAL; ///< step to take when the DirectX installer has ended
  CStringWArray _checkFileEntries; ///< lines of the check-file list
  COwnedArray<CSetupLogFileItem> _logs; ///< uninstall logs being built
  bool _journalOn = false;        ///< the logs are kept on the disc as they grow
  bool _logsWritten = false;      ///< WriteUninstallLogs has written every log
  /// The lines of the temporary installer folder: (log, line) pairs, in the order added.
  std::vector<std::pair<CStringW, CStringW>> _installerTempLines;
  CInstallationRecord _installationRecord; ///< folders and file-type keys the installation made
};

/// @name Path helpers of the setup program
/// @{
/// out := text, then "\" appended unless it is empty or ends with "\" or "/".
void EnsureTrailingBackslash(CStringW &out, const CStringW &text);
/// out := text, then one final "\" or "/" dropped when the text is longer than 3 chars (a
/// drive root keeps its backslash).
void RemoveTrailingBackslash(CStringW &out, const CStringW &text);
/// The file-name part of a narrow path: after the last "\"; without one, after a leading drive
/// letter and its ":"; else the whole text.
const char *FileNamePart(const char *path);
/// The last "." of the file-name part, or the end of the text when there is none.
const char *FileExtensionPart(const char *path);
/// @}

/// The temporary installer folder: the user's temporary folder, the product name with every
/// ":" made a blank, " - Installer" and, after a blank, the platform's RunName (when it has
/// one): a folder of this run alone, which no earlier run's log lists (an upgrade's hand-over
/// replays the log of a run killed before, whose lines of its own folder would otherwise take
/// this run's files). Empty when there is no temporary folder. It is not created.
CStringW GetInstallerTempFolder(ISetupPlatform &platform, const CStringW &productName);
