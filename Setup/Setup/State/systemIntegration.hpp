// ISystemIntegration: the Windows components the installation registers with after copying
// (shell links and folders, started programs, the firewall, the Game Explorer, the
// redistributable installers), behind one interface so that the steps that use them build and
// run natively over a test body.
#pragma once

#include <cstdint>
#include <vector>

#include "Setup/Common/removalPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

class CSetupObject;
struct SetupProcessInfo;

/// Shell folders of the shortcut creators (the CSIDL values).
enum SetupShellFolder : int
{
  SetupFolderPrograms = 0x02,             ///< CSIDL_PROGRAMS: the user's Start-menu programs
  SetupFolderSendTo = 0x09,               ///< CSIDL_SENDTO
  SetupFolderDesktop = 0x10,              ///< CSIDL_DESKTOPDIRECTORY: the user's desktop
  SetupFolderCommonPrograms = 0x17,       ///< CSIDL_COMMON_PROGRAMS: all users' Start-menu programs
  SetupFolderCommonDesktop = 0x19,        ///< CSIDL_COMMON_DESKTOPDIRECTORY
};

/// One shell link to write.
struct SetupShortcut
{
  CStringW link;        ///< full path of the ".lnk" file
  CStringW target;      ///< full path of the program
  CStringW description; ///< the link's description
  CStringW arguments;   ///< command-line arguments
  CStringW folder;      ///< working folder
  CStringW icon;        ///< icon file; empty: the program's own icon
  int iconIndex = 0;    ///< icon index in `icon` (never negative)
};

/// One Game Explorer task ("CreateTaskA" arguments).
struct GameExplorerTask
{
  int type;           ///< 0 play, 1 support
  int index;          ///< task index within its type
  CStringW name;      ///< task name
  CStringW program;   ///< full path of the program
  CStringW arguments; ///< command-line arguments, may be empty
};

/// Outcome of a Game Explorer registration.
enum GameExplorerResult
{
  GameExplorerAdded,         ///< the game is registered, its GUID filled in
  GameExplorerNoLibrary,     ///< the installation library did not load
  GameExplorerNoExport,      ///< "AddToGameExplorerA" or "CreateTaskA" is missing
  GameExplorerRefused,       ///< "AddToGameExplorerA" answered a negative result
  GameExplorerNoShortPath,   ///< a path outside the ANSI code page has no short form to hand on
};

/// Outcome of running an installer and waiting for it.
struct SpawnResult
{
  bool started = false;  ///< the program ran
  bool notFound = false; ///< it did not start because its file was not found
  int exitCode = -1;     ///< its exit code when it ran
};

/// The Windows components the installation registers with. Paths are full and wide; the body
/// passes text to ANSI interfaces (the Game Explorer library) in the ANSI code page.
class ISystemIntegration
{
public:
  virtual ~ISystemIntegration() = default;

  /// @name Shell
  /// @{
  /// The folder `folder` of the shell (SHGetSpecialFolderLocation, SHGetPathFromIDListW),
  /// without a trailing backslash, asked with the application's main window as owner; false
  /// when the shell has none.
  virtual bool ShellFolderPath(SetupShellFolder folder, CStringW &path) = 0;
  /// Writes the shell link (IShellLinkW saved through IPersistFile, inside its own COM
  /// initialisation); true when the save succeeded.
  virtual bool CreateShortcut(const SetupShortcut &shortcut) = 0;
  /// Opens `path` with the shell's verb "open" in `folder`, normal window; failures ignored.
  virtual void ShellOpen(const CStringW &path, const CStringW &folder) = 0;
  /// @}

  /// @name Programs
  /// All are started with CREATE_DEFAULT_ERROR_MODE, CREATE_NO_WINDOW and NORMAL_PRIORITY_CLASS,
  /// without handle inheritance.
  /// @{
  /// Starts `commandLine` (empty: none) with the application `application` (empty: taken from
  /// the command line) in `folder` (empty: the current one); with `wait`, waits until it has
  /// ended. False when it did not start.
  virtual bool RunProgram(const CStringW &application, const CStringW &commandLine, const CStringW &folder,
    bool wait) = 0;
  /// Makes `folder` the process's current folder.
  virtual void SetCurrentFolder(const CStringW &folder) = 0;
  /// Starts `commandLine` as the DirectX redistributable is started (handles inherited, no
  /// creation flags, the current folder) and keeps its handles in `info`; false when it did
  /// not start.
  virtual bool StartKeptProcess(const CStringW &commandLine, SetupProcessInfo &info) = 0;
  /// Runs `program` with the one argument `argument` and waits for it (the C runtime's spawn).
  virtual SpawnResult SpawnAndWait(const CStringW &program, const CStringW &argument) = 0;
  /// @}

  /// @name Files and dialogs
  /// @{
  /// Puts the file `from` in the place of `to` (which may exist), `from`'s bytes on the disc
  /// before the move and the move itself written through; false when it stays where it was.
  virtual bool ReplaceFile(const CStringW &from, const CStringW &to) = 0;
  /// Gives the file an access list that only administrators and the system can change (an
  /// uninstall log: the uninstall program takes the word of no other log for anything outside
  /// the install folder). A refusal is logged; the file stays as it is.
  virtual void ProtectForAdministrators(const CStringW &path) = 0;
  /// Runs the result dialog modally, without a parent: it shows the finish actions that have a
  /// caption and sets setup._finishActionRun from their check boxes when its button closes it.
  virtual void RunResultDialog(CSetupObject &setup) = 0;
  /// @}

  /// @name Firewall and Game Explorer
  /// @{
  /// True when the program is listed and enabled in the firewall's authorized applications.
  virtual bool IsFirewallException(const CStringW &program) = 0;
  /// Adds the program under `name` to the firewall's authorized applications; true on success.
  virtual bool AddFirewallException(const CStringW &program, const CStringW &name) = 0;
  /// Removes the program from the firewall's authorized applications (the rollback of an
  /// exception added); failures are ignored.
  virtual void RemoveFirewallException(const CStringW &program) = 0;
  /// Loads the Game Explorer installation library `library`, registers the game definition
  /// file `gdf` installed in `installFolder` for `scope` (2 the user, 3 all users), fills
  /// `guid` (passed in as zeros), creates the tasks (their results ignored) and unloads the
  /// library again.
  virtual GameExplorerResult AddToGameExplorer(const CStringW &library, const CStringW &gdf,
    const CStringW &installFolder, int scope, const std::vector<GameExplorerTask> &tasks, RemovalGuid &guid) = 0;
  /// @}
};

/// The registry text form of a GUID, as the G lines hold it: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
/// in upper-case hexadecimal, every field zero-padded to its full width (ParseGameExplorerGuid
/// reads it back unchanged).
CStringW FormatGameExplorerGuid(const RemovalGuid &guid);

/// The Windows body (Windows builds only): one object for the whole process.
ISystemIntegration &Win32SystemIntegration();
