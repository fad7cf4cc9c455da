// IUninstallPlatform: the operating-system calls of the uninstall program beside the removal actions'.
#pragma once

#include <cstdint>
#include <string>

#include "Es/Strings/rString.hpp"
#include "Setup/Common/removalPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"
#include "Setup/WinApp/fileAccessList.hpp"

/// Shell folders of the current user that hold the user's own data.
enum UninstallShellFolder
{
  UninstallLocalAppData, ///< Local Application Data (CSIDL_LOCAL_APPDATA)
  UninstallMyDocuments,  ///< My Documents (CSIDL_PERSONAL)
};

/// Everything the uninstall program asks of the operating system. Files, folders and the
/// registry go through the removal actions' interface (Removal()); this one adds the program's
/// own calls. Paths are wide and full unless said otherwise; "\" and "/" both separate. The
/// program runs on the Windows body (DefaultUninstallPlatform); tests give a fake, so the
/// whole flow runs natively.
class IUninstallPlatform
{
public:
  virtual ~IUninstallPlatform() = default;

  /// The file, folder, registry and Game Explorer calls of the removal actions.
  virtual IRemovalPlatform &Removal() = 0;

  /// @name The program
  /// @{
  /// The program file's full path (the module file name).
  virtual CStringW ModuleFileName() = 0;
  /// The user's default language identifier (LANGID).
  virtual int UserDefaultLanguageId() = 0;
  /// Shows a message box without an owner window and answers the pressed button (IDYES...).
  virtual int ShowMessage(const wchar_t *text, const wchar_t *caption, unsigned flags) = 0;
  /// Starts `commandLine` (the program in quotation marks first) without waiting for it; the
  /// caller's environment and current folder. With `removeWhenEnded` (may be null), that file
  /// is removed once the started program has ended (it holds the file open for deletion), or
  /// at once when it could not be started. False when it could not be started.
  virtual bool StartProcess(const wchar_t *commandLine, const wchar_t *removeWhenEnded) = 0;
  /// The system's error code of the call of this interface that failed last (GetLastError on
  /// Windows), read before any other call; 0 when the system gave none.
  virtual unsigned long LastError() = 0;
  /// @}

  /// @name Files
  /// @{
  /// Reads the whole file into `bytes`; false when it cannot be opened, sized or read.
  virtual bool ReadWholeFile(const wchar_t *path, std::string &bytes) = 0;
  /// True when the file opens for binary reading (it is closed again at once).
  virtual bool IsFileReadable(const wchar_t *path) = 0;
  /// Puts a file holding `bytes` in the place of `path` in one step (ReplaceFileDurably,
  /// durableFile.hpp): a kill or a power cut leaves either the old file or the new one whole.
  /// The file is a log: it is made new with the access list that only administrators and the
  /// system can change (FreshFileAccess::AdministratorsOnly, fileAccessList.hpp), from its
  /// first byte. False, with the system's reason in LastError(), when any step failed.
  virtual bool ReplaceWholeFile(const wchar_t *path, const std::string &bytes) = 0;
  /// The owner and access list of the file at `path`; false when they cannot be read.
  virtual bool ReadAccessList(const wchar_t *path, FileAccessList &list) = 0;
  /// False on a system whose files' access lists say nothing of who may write them: Wine runs
  /// every program as one Unix user and keeps no list it is given. The Windows body answers
  /// true there too when the environment variable GS_TEST_ACCESS_LISTS is set (a test's).
  virtual bool EnforcesAccessLists() = 0;
  /// Cuts the file at `path` to its first `size` bytes; false on failure.
  virtual bool CutFile(const wchar_t *path, uint64_t size) = 0;
  /// Forces the registry's changes so far to the disc. The registry writes its files lazily,
  /// after the file system: a key deleted, then its line cut off the log, could come back after
  /// a power cut without its line.
  virtual void FlushRegistry() = 0;
  /// True when both paths name one file, however they are spelled (another drive letter for
  /// the same folder, a short name); false when either cannot be opened.
  virtual bool SameFile(const wchar_t *a, const wchar_t *b) = 0;
  /// Copies the file, overwriting `to`; false on failure.
  virtual bool CopyFileOver(const wchar_t *from, const wchar_t *to) = 0;
  /// The temporary folder with a trailing separator; empty on failure.
  virtual CStringW TempFolder() = 0;
  /// Creates a new empty file of a unique name in `folder`, named by the system's rule for
  /// temporary files with `prefix`, and answers its path; empty on failure.
  virtual CStringW CreateTempFile(const wchar_t *folder, const wchar_t *prefix) = 0;
  /// `path` made absolute against the current folder; empty on failure.
  virtual CStringW FullPath(const wchar_t *path) = 0;
  /// The shell folder in UTF-8 (created when missing), without a trailing
  /// separator; false when the shell cannot give it.
  virtual bool GetShellFolder(UninstallShellFolder folder, RString &path) = 0;
  /// @}

  /// Removes the program at `programPath` from the firewall's authorized applications. False
  /// when the firewall could not be reached or refused the removal: the exception may stay.
  virtual bool RemoveFirewallEntry(const wchar_t *programPath) = 0;

  /// A moment at which a test may end the program as a kill would: `point` is "#@#" as the
  /// second stage starts, else the log line about to be undone. The Windows body ends the
  /// process at once (exit code 255) when the environment variable GS_TEST_UNINSTALL_KILL
  /// holds `point` exactly; else nothing happens.
  virtual void KillPoint(const wchar_t *point) = 0;
};

/// The Windows body, one object for the whole process (Windows builds only).
IUninstallPlatform &DefaultUninstallPlatform();
