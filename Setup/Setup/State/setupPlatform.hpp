// ISetupPlatform: the operating-system calls of the setup program behind one small interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Setup/Common/removalPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

class CCdRom;
class ISystemIntegration;
class CSetupObject;

/// A window handle (HWND) in portable code; null for none.
typedef void *SetupWindow;
/// A kernel handle (HANDLE) in portable code; null for none.
typedef void *SetupHandle;
/// A bitmap handle (HBITMAP) in portable code; null for none.
typedef void *SetupBitmap;

/// How the setup wizard ended.
enum class WizardEnd
{
  Finished,   ///< the user pressed Finish
  Cancelled,  ///< the user closed it any other way
  NotCreated, ///< its window could not be made
};

/// One entry of a folder listing.
struct SetupFolderEntry
{
  CStringW name; ///< file or folder name, without a path
  bool isFolder; ///< a sub-folder
};

/// Everything the setup program's logic asks of the operating system. The program runs on the
/// Windows body (Win32SetupPlatform); tests give a scripted fake, so the logic runs natively.
/// The step machine adds its own calls here (rights, registry, processes, versions).
class ISetupPlatform
{
public:
  virtual ~ISetupPlatform() = default;

  /// @name User interface
  /// @{
  /// A message box with `text`, captioned with the application's title (the name the
  /// application object shows), of `type` (MB_ flags); returns the pressed button (IDOK...).
  virtual int ShowMessageBox(SetupWindow owner, const CStringW &text, unsigned type) = 0;
  /// Shows the wait cursor until the next message box or dialog.
  virtual void ShowWaitCursor() = 0;
  /// @}

  /// @name Language
  /// @{
  /// The user's default language identifier (GetUserDefaultLangID).
  virtual int UserDefaultLanguageId() = 0;
  /// @}

  /// @name Files and folders
  /// @{
  /// The current folder, without a trailing backslash (empty on failure).
  virtual CStringW CurrentFolder() = 0;
  /// Makes `folder` the current folder; false when the system refuses it.
  virtual bool SetCurrentFolder(const CStringW &folder) = 0;
  /// `path` made absolute against the current folder; `path` itself on failure.
  virtual CStringW FullPath(const CStringW &path) = 0;
  /// The user's temporary folder with its trailing backslash; empty when there is none.
  virtual CStringW TempFolder() = 0;
  /// A name of this run of the program, the same at every call and unlike any other run's
  /// (short, fit for a file name); empty when runs need none told apart.
  virtual CStringW RunName() = 0;
  /// True when the file can be opened for reading (it is closed again at once).
  virtual bool CanOpenForRead(const CStringW &path) = 0;
  /// True when the path exists (the C runtime's access test with mode 0).
  virtual bool PathExists(const CStringW &path) = 0;
  /// Writes `size` bytes into a file made new at `path` (WriteFreshFile, durableFile.hpp: never
  /// through what lay at the name); false when any step failed.
  virtual bool WriteWholeFile(const CStringW &path, const void *data, int size) = 0;
  /// Puts a file holding the `size` bytes at `data` in the place of `path` in one step
  /// (ReplaceFileDurably, durableFile.hpp: through `path`.new, flushed, then moved): a kill or
  /// a power cut leaves the old file or the new one whole. The files it writes are uninstall
  /// logs: the new file is made new (never through what lies at `path`.new) with the access
  /// list of administrators from its first byte (FreshFileAccess::AdministratorsOnly). 0, or
  /// the system's error code.
  virtual unsigned long ReplaceWholeFile(const CStringW &path, const void *data, size_t size) = 0;
  /// Appends `size` bytes to the file with one write (a file that ReplaceWholeFile put in
  /// place: it is never made here, and a link or a file with other names is refused); with
  /// `durable`, returns only once the system has them (and all appended before) on the disc (a
  /// power cut keeps them). The file stays open for the next append until CloseAppendedFile:
  /// close it before the file is removed or replaced. 0, or the system's error code of the
  /// step that failed.
  virtual unsigned long AppendBytes(const CStringW &path, const void *data, size_t size, bool durable) = 0;
  /// Closes the file that AppendBytes keeps open at `path`; nothing when none is.
  virtual void CloseAppendedFile(const CStringW &path) = 0;
  /// Deletes the file; false when it could not be deleted.
  virtual bool RemoveFile(const CStringW &path) = 0;
  /// The file, folder and registry calls of the removal actions: the rollback and the clean-up
  /// of the temporary installer folder go through these.
  virtual IRemovalPlatform &Removal() = 0;
  /// @}

  /// @name Resources and programs
  /// @{
  /// The RCDATA resource `name` (UTF-8, looked up upper-cased) of the data module at
  /// `dataModulePath` (loaded once and kept) or, when that is empty, of the program itself.
  /// Null when missing; else `size` is set and the bytes stay valid for the whole run.
  virtual const void *LoadSetupResource(const CStringW &dataModulePath, const char *name, int &size) = 0;
  /// Starts `program` (a path relative to `folder`) with `folder` as its current folder and
  /// does not wait; false (and logged) when it did not start.
  virtual bool StartProcess(const CStringW &folder, const CStringW &program) = 0;
  /// Shows `productName` for every "%0" of the application title, in the title of every
  /// later message box.
  virtual void SetTitleProductName(const CStringW &productName) = 0;
  /// @}

  /// @name The script's registry values, special folders, folders and pictures
  /// @{
  /// The value `valueName` of root\`key` as wide text, whatever its type (its bytes up to the
  /// first zero char). False when the key or the value is missing, or when the value needs
  /// more than `maxBytes` bytes.
  virtual bool ReadRegistryText(RegistryRoot root, const CStringW &key, const CStringW &valueName,
    int maxBytes, CStringW &out) = 0;
  /// The all-users documents folder (CSIDL_COMMON_DOCUMENTS); empty when the system has none.
  virtual CStringW CommonDocumentsFolder() = 0;
  /// `text` with its environment references ("%NAME%") expanded.
  virtual CStringW ExpandEnvironment(const CStringW &text) = 0;
  /// True when the environment variable `name` exists.
  virtual bool HasEnvironmentVariable(const CStringW &name) = 0;
  /// The files and sub-folders of `folder` (not "." and ".."), in the order the system lists
  /// them; empty when the folder cannot be read.
  virtual std::vector<SetupFolderEntry> ListFolder(const CStringW &folder) = 0;
  /// The whole file in `out`; false when it cannot be opened or read.
  virtual bool ReadWholeFile(const CStringW &path, std::string &out) = 0;
  /// The bitmap file at `path`, at its own size; null when it cannot be loaded.
  virtual SetupBitmap LoadBitmapFile(const CStringW &path) = 0;
  /// @}

  /// @name The step machine: rights, dialogs, processes, versions and discs
  /// @{
  /// True when this process may write below the Program Files folder and below
  /// HKEY_LOCAL_MACHINE\SOFTWARE (access checks of the process's token); false when it may
  /// not or when any check fails.
  virtual bool HasAdminRights() = 0;
  /// The program's own file (GetModuleFileNameW, at most 260 chars); empty on failure.
  virtual CStringW ModuleFileName() = 0;
  /// The arguments of this process's command line: everything after the program path that
  /// begins it (quoted or not), as written.
  virtual CStringW CommandLineArguments() = 0;
  /// Starts `program` with `parameters` through the shell verb "runas" (normal window) and
  /// waits for it to end. The system starts an elevated program in a folder of its own: the
  /// parameters name the current folder. True when it ended (`exitCode`: its code) or the user
  /// refused it the rights (`exitCode`: ExitCancelled); false when it could not be started or
  /// its end could not be waited for or read: `error` then says which, with the system's text.
  virtual bool RunElevated(const CStringW &program, const CStringW &parameters, int &exitCode, CStringW &error) = 0;
  /// A message box without owner showing `text` under `caption` (not the application title);
  /// returns the pressed button.
  virtual int ShowMessageBoxWithCaption(const CStringW &text, const CStringW &caption, unsigned type) = 0;
  /// Runs the setup wizard modally and tells how it ended.
  virtual WizardEnd RunWizard(CSetupObject &setup) = 0;
  /// Runs the insert-disc dialog for `disc` modally; it looks for the disc every 2 seconds and
  /// ends with IdOk when found (`root` then holds where), IdCancel when the user
  /// gives up.
  virtual int RunInsertDiscDialog(CSetupObject &setup, const CCdRom &disc, CStringW &root) = 0;
  /// True when root\`key` exists and can be opened for reading.
  virtual bool RegistryKeyExists(RegistryRoot root, const CStringW &key) = 0;
  /// Starts `program` with `commandLine` in `folder` (CREATE_DEFAULT_ERROR_MODE,
  /// NORMAL_PRIORITY_CLASS) and waits until it has ended, asking every 100 ms; `exitCode` is
  /// then its exit code (ExitFailed when it cannot be read). False when it could not be
  /// started; `error` then holds the system's text for the error.
  virtual bool RunAndWait(const CStringW &program, const CStringW &commandLine, const CStringW &folder,
    CStringW &error, int &exitCode) = 0;
  /// Waits at most `milliseconds` for `process`; true when it has ended (or cannot be waited
  /// for), false while it still runs.
  virtual bool WaitForProcess(SetupHandle process, int milliseconds) = 0;
  /// Closes a process handle and its thread handle (either may be null).
  virtual void CloseProcessHandles(SetupHandle process, SetupHandle thread) = 0;
  /// Asks the DirectX setup library at `libraryPath` (export "DirectXSetupGetVersion") for the
  /// installed version and revision; false, with both unchanged, when the library or its
  /// export is missing or the call fails.
  virtual bool DirectXVersion(const CStringW &libraryPath, uint32_t &version, uint32_t &revision) = 0;
  /// The product version of the file's version resource (the fixed file information's most and
  /// least significant halves); false when the file has none or it cannot be read.
  virtual bool FileProductVersion(const CStringW &path, uint32_t &mostSignificant, uint32_t &leastSignificant) = 0;
  /// Removes the folder when it is empty; false when it was not removed.
  virtual bool RemoveFolder(const CStringW &path) = 0;
  /// The root folders of every drive ("C:\"), in the order the system lists them.
  virtual std::vector<CStringW> DriveRoots() = 0;
  /// The volume label of the drive at `root`; empty when it cannot be read.
  virtual CStringW VolumeLabel(const CStringW &root) = 0;
  /// True when `path` exists and may be read and written (access test).
  virtual bool IsAccessible(const CStringW &path) = 0;
  /// @}

  /// The shell, started programs, the firewall and the Game Explorer (systemIntegration.hpp).
  virtual ISystemIntegration &Integration() = 0;
};
