// The removal actions: each undoes one thing an installation created (file, folder, registry
// key, file type, Game Explorer entry). Both the setup program's rollback and the uninstall
// program link them.
#pragma once

#include <cstdint>

#include "Setup/Common/removalPlatform.hpp"

/// @name Removal actions
/// They never report and never fail loudly: what cannot be removed stays, and the caller goes
/// on with its next line. Every path and text is wide, so nothing outside the ANSI code page is
/// lost; paths are full paths, "\" or "/" separated. The operating system is reached through
/// `platform` only (DefaultRemovalPlatform() in the programs).
/// @{

/// Deletes the file at `path` when something exists there, read-only or not (the read-only
/// attribute is cleared when it stands in the way). A file that cannot be deleted (in use) and
/// a folder at that path stay. The file's companions (fileCompanions.hpp) go the same way,
/// whether the file is there or not: this undoes an F or E line.
void DeleteFileIfExists(IRemovalPlatform &platform, const wchar_t *path);

/// True when the folder holds nothing but "." and "..": also for a null or empty path and for
/// a folder that does not exist. A folder that is there but cannot be searched (access denied)
/// is not empty. A link inside it counts as an entry.
bool IsDirectoryEmpty(IRemovalPlatform &platform, const wchar_t *path);

/// Removes the folder when IsDirectoryEmpty holds for it, after moving the process's current
/// folder off it; a link (junction, symbolic link) at `path` is never removed. One level only:
/// a log lists a folder's sub-folders after it, and the replay goes newest first, so
/// sub-folders go first.
void RemoveEmptyDirectory(IRemovalPlatform &platform, const wchar_t *path);

/// Deletes the folder's whole content, and the folder itself when `removeSelf`; read-only
/// files go too. A link or junction inside the tree is removed as a link: nothing outside the
/// tree is touched. When `path` itself is a link, only the link goes (with `removeSelf`).
/// Null or empty: nothing.
void DeleteDirectoryTree(IRemovalPlatform &platform, const wchar_t *path, bool removeSelf);

/// Deletes root\`key`. A sub-key named "expansions" (any case) is deleted with everything
/// below it; any other sub-key is too when `all` is set, and otherwise keeps the key
/// (RemovalDirNotEmpty; the sub-key met first in enumeration order decides). Returns
/// RemovalBadKey for a null or empty key, the error of opening the key, the error of a
/// sub-key that could not be deleted, the enumeration's error, or the result of deleting the
/// key itself (RemovalOk when it is gone).
long DeleteRegistryTree(IRemovalPlatform &platform, RegistryRoot root, const wchar_t *key, bool all);

/// Undoes one "filetypeex" registration: `payload` is "extension:application id" (an A line's
/// payload; all keys under HKEY_CLASSES_ROOT). Deletes extension\AppsTable\<id>; then, when
/// another AppsTable entry with a "fileVersion" remains, makes the best of them current again
/// (highest version, the later written of equal ones: the extension's "fileVersion", the
/// program identifier's shell\open\command and DefaultIcon); when none remains, deletes the
/// extension's and the program identifier's keys (each only when it has no other sub-keys).
/// Nothing without a ":" or with an empty extension or application id; the program identifier's keys are left
/// alone when the extension names none. False when the registry refused to delete the
/// application's AppsTable entry (it is still registered); true when it is gone or never was.
bool RemoveFileAssociation(IRemovalPlatform &platform, const wchar_t *payload);

/// Undoes one Game Explorer registration: `payload` is "{GUID}:library path" (a G line's
/// payload; the GUID in its registry text form). Loads the library and calls its
/// "RemoveFromGameExplorer" and "RemoveTasks" with the GUID; a GUID text that does not parse
/// completely loads and unloads the library without calling either. Nothing without a ":".
/// False when the entry may still be registered: the library does not load or lacks the call,
/// the GUID does not parse, or the call fails (CallGameExplorerRemoval).
bool RemoveGameExplorerEntry(IRemovalPlatform &platform, const wchar_t *payload);

/// Reads `text` in the form "{%8X-%4X-%4X-%2X%2X-%2X%2X%2X%2X%2X%2X}" (as scanf reads it: hex
/// digits of either case, fewer digits accepted). False when any of the eleven fields is
/// missing.
bool ParseGameExplorerGuid(const wchar_t *text, RemovalGuid &guid);

/// Deletes the file, trying up to `tries` times with a pause of `pauseMs` milliseconds after
/// each failed try (a program that has just ended may still hold its file). True when it went.
bool DeleteFileWithRetries(IRemovalPlatform &platform, const wchar_t *path, int tries, int pauseMs);
/// @}
