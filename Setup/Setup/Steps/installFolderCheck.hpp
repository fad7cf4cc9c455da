// The install folder the player types, checked before the wizard takes it: what Windows and
// the copy can make of it, decided on the text alone (the wizard asks the system about the
// drive).
#pragma once

#include "Setup/Setup/State/setupObject.hpp"

/// Why a typed folder cannot be the install folder; each has a message of its own.
enum class FolderRefusal
{
  None,          ///< the folder can be the install folder
  Empty,         ///< nothing typed
  Network,       ///< a network path (\\server\share): the programs install on a drive letter only
  DevicePath,    ///< a path through the system's device space (\\?\C:\..., \\.\C:\...)
  NotAbsolute,   ///< not a full path beginning with a drive ("Games", "\Games", "C:Games")
  BadChar,       ///< a char Windows refuses in a name (< > : " | ? * or a control char)
  DotName,       ///< a folder name "." or "..", which Windows takes for another folder
  TrailingBlank, ///< a folder name ending with a blank or a dot, which Windows drops
  ReservedName,  ///< a name Windows keeps for a device (CON, NUL, COM0, LPT1, a superscript digit, CON .txt ...)
  TooLong,       ///< it, or a file or folder the installation makes below it, would pass a limit
  NoDrive,       ///< the drive does not exist (asked of the system, after the others)
};

/// A refusal with the part of the folder text its message names.
struct FolderCheck
{
  FolderRefusal refusal = FolderRefusal::None; ///< why not, or None
  CStringW detail; ///< the char, the folder name, the longest folder text allowed, or the drive
};

/// The longest paths, in chars, that the installation makes below the install folder, each with
/// the separator that joins it to the folder.
struct PathsBelow
{
  int file = 0;   ///< a file's, under the longest name it has while it is put in place
  int folder = 0; ///< a folder's; 0 when it makes none below the install folder
};

/// Checks the folder text (a trailing separator allowed) in the order of the enum, up to
/// TooLong. The folder text plus `below.file` must stay within the copy's limit of a path
/// (CopyMaxPath less the terminator), and the folder text plus `below.folder` within that of a
/// folder it makes (CopyMaxFolderPath less the terminator); the detail of TooLong is the
/// longest folder text allowed, in chars.
FolderCheck CheckFolderText(const CStringW &folder, const PathsBelow &below);

/// The longest paths that the installation makes below the install folder. Files: each file
/// item without a base folder of its own, and each file that the file list places below such
/// a folder item (its temporary name while it is copied passes the limit in the system's long
/// form); each log while it is written again (".new"). Folders: the folders that hold those files.
PathsBelow LongestPathsBelowInstallFolder(CSetupObject &setup);

/// The stringtable key of a refusal's message ("%1" := its detail); null for None.
const wchar_t *FolderRefusalKey(FolderRefusal refusal);
