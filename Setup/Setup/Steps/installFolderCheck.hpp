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
  NotAbsolute,   ///< not a full path beginning with a drive ("Games", "\Games", "C:Games")
  BadChar,       ///< a char Windows refuses in a name (< > : " | ? * or a control char)
  TrailingBlank, ///< a folder name ending with a blank or a dot, which Windows drops
  ReservedName,  ///< a name Windows keeps for a device (CON, NUL, COM1, LPT1.txt ...)
  TooLong,       ///< a path the installation makes below it would pass the copy's limit
  NoDrive,       ///< the drive does not exist (asked of the system, after the others)
};

/// A refusal with the part of the folder text its message names.
struct FolderCheck
{
  FolderRefusal refusal = FolderRefusal::None; ///< why not, or None
  CStringW detail; ///< the char, the folder name, the longest folder text allowed, or the drive
};

/// Checks the folder text (a trailing separator allowed) in the order of the enum, up to
/// TooLong. `longestBelow` is the length of the longest path the installation makes below the
/// install folder, its leading separator included: the folder text plus it must stay within
/// the copy's limit (CopyMaxPath less the terminator); the detail of TooLong is the longest
/// folder text allowed, in chars.
FolderCheck CheckFolderText(const CStringW &folder, int longestBelow);

/// The longest path, in chars, that the installation makes below the install folder: each file
/// item without a base folder of its own, and each file that the file list places below such
/// a folder item (its temporary name while it is copied passes the limit in the system's long
/// form), with the separator that joins it to the folder; each log while it is written again
/// (".new").
int LongestPathBelowInstallFolder(CSetupObject &setup);

/// The stringtable key of a refusal's message ("%1" := its detail); null for None.
const wchar_t *FolderRefusalKey(FolderRefusal refusal);
