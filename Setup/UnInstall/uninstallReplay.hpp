// The uninstall program's replay of a log: its line dispatcher with the kinds only it handles.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/UnInstall/gameDirs.hpp"
#include "Setup/UnInstall/removalOrder.hpp"
#include "Setup/UnInstall/uninstallPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// Replays one log's entries against the system. Beside the kinds that the setup program's
/// rollback undoes too (A, D, F, G through the removal actions; C and K), it handles E
/// (conditional files), P (data-folder hints, into a UserDirsInfo), U (values under
/// HKEY_CURRENT_USER) and W (firewall exceptions), and in upgrade mode leaves the registry
/// (C, K and U lines) alone. A removal failure does not stop the replay: what stays is
/// logged and kept in Leftovers().
class UninstallReplay
{
public:
  /// `installFolder` is the absolute folder of the log, against which E conditions are tested.
  UninstallReplay(IUninstallPlatform &platform, UserDirsInfo &userDirs, const CStringW &installFolder,
    bool upgradeMode)
    : _platform(platform), _userDirs(userDirs), _installFolder(installFolder),
      _folderKey(WindowsPathKey(installFolder.Str())), _upgradeMode(upgradeMode)
  {
  }

  /// Replays a log sorted by OrderForRemoval: first its P lines, so that the data-folder
  /// record is complete before anything is removed; then `rest` newest first, calling
  /// `restDone` (when given) with each line's index once it is done; then `beforeLog` (when
  /// given), the log's own files in their order, the folders that hold them newest first and
  /// the Add/Remove Programs entry. Each line is a kill point (IUninstallPlatform::KillPoint)
  /// before it is undone. Lines are taken whole, however long.
  void ReplayUninstallLog(const RemovalOrder &order, const std::function<void(size_t)> &restDone = {},
    const std::function<void()> &beforeLog = {});

  /// Undoes one decoded line. An F, D or E line is undone only when MayFollow holds for it: no
  /// link or junction is followed and no name is read otherwise than written. Lines shorter than 3 chars or without ":" as their second char,
  /// and unknown kinds, are ignored. The payload (from the third char) goes by kind, either
  /// case: A RemoveFileAssociation; C, K, U RemoveRegistryEntry under HKEY_CLASSES_ROOT,
  /// HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER; D RemoveEmptyDirectory; E "condition:file", the
  /// file deleted when CheckFileCondition holds (nothing without a ":"); F DeleteFileIfExists;
  /// G RemoveGameExplorerEntry; P UserDirsInfo::AddLine; R, S UndoClassesValue (in upgrade mode
  /// too); W the firewall exception removed.
  void ProcessUninstallLine(const wchar_t *line);

  /// Nothing in upgrade mode. A payload "key:value name" deletes that value of the key under
  /// HKEY_CURRENT_USER, whatever `root` (the key stays; nothing when it does not open). Any
  /// other payload is a key deleted by DeleteRegistryTree under `root` with its sub-keys kept.
  /// Returns the registry's answer (RemovalOk in upgrade mode).
  long RemoveRegistryEntry(RegistryRoot root, const wchar_t *payload);

  /// The payloads of the lines whose removal failed, in replay order: an F or E file still
  /// there (or the temporary or kept-aside file of its copy, each by its own path), a D folder still there and empty, a C, K, U or V key or value the registry refused
  /// to delete (not one that is missing, nor a key kept for its other sub-keys), an A file type
  /// whose entry the registry kept, an R or S value it refused to write back or delete, a G
  /// entry the Game Explorer library did not remove, a W exception the firewall did not
  /// remove. A folder kept for what it holds is never listed.
  const CStringWArray &Leftovers() const { return _leftovers; }

private:
  IUninstallPlatform &_platform;
  UserDirsInfo &_userDirs;  ///< filled by the P lines
  CStringW _installFolder;  ///< absolute; E conditions name files in it
  std::wstring _folderKey;  ///< its WindowsPathKey: below it, links are refused from there on
  bool _upgradeMode;        ///< registry lines are skipped
  CStringWArray _leftovers; ///< what could not be removed (Leftovers)

  /// True unless `line` is an F, D or E line whose path ReadRemovalPath refuses, or that
  /// ReachedWithoutLinks does not reach (from the install folder when it lies below it, else
  /// from its root); such a line is logged and, when something is at its path, listed as left.
  bool MayFollow(const UninstallLine &line);
  /// Logs `payload` and lists it in _leftovers.
  void Left(const wchar_t *payload);
  /// Left for the file at `path` and for each of its companions (fileCompanions.hpp) that is
  /// still there.
  void LeftWithCompanions(const wchar_t *path);
  /// Left(payload) unless the registry's `answer` says it is gone or was kept on purpose
  /// (RegistryAnswerUndone).
  void CheckRegistryAnswer(long answer, const wchar_t *payload);
};

/// An E line's condition: a null or empty one holds; "!name" holds when folder\name is not
/// readable; any other "name" holds when folder\name is readable.
bool CheckFileCondition(IUninstallPlatform &platform, const wchar_t *condition, const wchar_t *folder);
