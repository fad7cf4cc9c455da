// ISetupPlatform: the operating-system calls of the setup program behind one small interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Setup/WinApp/cStringW.hpp"

/// A window handle (HWND) in portable code; null for none.
typedef void *SetupWindow;
/// A bitmap handle (HBITMAP) in portable code; null for none.
typedef void *SetupBitmap;

/// Root keys of the registry, with the values of HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and
/// HKEY_LOCAL_MACHINE.
enum SetupRegistryRoot : uint32_t
{
  SetupHkeyClassesRoot = 0x80000000,
  SetupHkeyCurrentUser = 0x80000001,
  SetupHkeyLocalMachine = 0x80000002,
};

/// One entry of a folder listing.
struct SetupFolderEntry
{
  CStringW name; ///< file or folder name, without a path
  bool isFolder; ///< a sub-folder
};

/// Message-box types and answers of the setup program (the Windows values).
enum SetupMessageBox : unsigned
{
  SetupMbOk = 0x0,            ///< MB_OK
  SetupMbYesNo = 0x4,         ///< MB_YESNO
  SetupMbAbortRetryIgnore = 0x2, ///< MB_ABORTRETRYIGNORE
  SetupMbIconError = 0x10,    ///< MB_ICONERROR, MB_ICONHAND
  SetupMbIconQuestion = 0x20, ///< MB_ICONQUESTION
  SetupMbIconExclamation = 0x30, ///< MB_ICONEXCLAMATION
  SetupIdOk = 1,              ///< IDOK
  SetupIdCancel = 2,          ///< IDCANCEL
  SetupIdAbort = 3,           ///< IDABORT
  SetupIdRetry = 4,           ///< IDRETRY
  SetupIdIgnore = 5,          ///< IDIGNORE
  SetupIdYes = 6,             ///< IDYES
  SetupIdNo = 7,              ///< IDNO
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
  /// `path` made absolute against the current folder; `path` itself on failure.
  virtual CStringW FullPath(const CStringW &path) = 0;
  /// The user's temporary folder with its trailing backslash; empty when there is none.
  virtual CStringW TempFolder() = 0;
  /// True when the file can be opened for reading (it is closed again at once).
  virtual bool CanOpenForRead(const CStringW &path) = 0;
  /// True when the path exists (the C runtime's access test with mode 0).
  virtual bool PathExists(const CStringW &path) = 0;
  /// Creates or truncates the file and writes `size` bytes; false when any step failed.
  virtual bool WriteWholeFile(const CStringW &path, const void *data, int size) = 0;
  /// Deletes the file; false when it could not be deleted.
  virtual bool RemoveFile(const CStringW &path) = 0;
  /// @}

  /// @name Resources and programs
  /// @{
  /// The RCDATA resource `name` (UTF-8, looked up upper-cased) of the data module at
  /// `dataModulePath` (loaded once and kept) or, when that is empty, of the program itself.
  /// Null when missing; else `size` is set and the bytes stay valid for the whole run.
  virtual const void *LoadSetupResource(const CStringW &dataModulePath, const char *name, int &size) = 0;
  /// Starts `program` (a path relative to `folder`) with `folder` as its current folder and
  /// does not wait; failures are only logged.
  virtual void StartProcess(const CStringW &folder, const CStringW &program) = 0;
  /// Shows `productName` for every "%0" of the application title, in the title of every
  /// later message box.
  virtual void SetTitleProductName(const CStringW &productName) = 0;
  /// @}

  /// @name The script's registry values, special folders, folders and pictures
  /// @{
  /// The value `valueName` of root\`key` as wide text, whatever its type (its bytes up to the
  /// first zero char). False when the key or the value is missing, or when the value needs
  /// more than `maxBytes` bytes.
  virtual bool ReadRegistryText(SetupRegistryRoot root, const CStringW &key, const CStringW &valueName,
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
};
