// The lock that lets one program at a time change a game: a setup program from its start to its
// end, or an uninstall program's removal. Two setup programs into one folder (a double click
// twice, autorun and the disc's folder), or a removal beside a setup, would each log the
// other's changes as the player's own and undo them in the wrong order.
//
// A lock is system-wide and named after the game's Add/Remove Programs key (what the script's
// log declaration and the log's first line both hold), letters folded as the registry folds
// them. Windows keeps it as a named mutex, which the system releases when its process ends,
// however it ends: a killed program never leaves a game locked. Beside it the holder keeps a
// second named object that tells a refused program which kind of program holds the lock.
#pragma once

#include "Setup/WinApp/cStringW.hpp"

/// Who holds a game's lock.
enum class GameLockHolder
{
  None,      ///< nobody: the caller holds it now
  Setup,     ///< a setup program
  Uninstall, ///< an uninstall program's removal
  Unknown,   ///< a program that has not said yet (it took the lock a moment ago)
  Refused,   ///< the system refused the lock (`error` says why; access denied: a program of
             ///< another user holds it): the caller goes no further, as for a holder
};

/// Takes the lock of the game whose Add/Remove Programs key is named `keyName`, for a program
/// of kind `holder` (Setup or Uninstall), and keeps it until the process ends or
/// ReleaseGameLocks. Answers None when the caller holds it now (also when it held it already),
/// else who holds it, or Refused when the system could not make or open the lock: `error`
/// (when given) then holds the system's error code.
GameLockHolder TakeGameLock(const CStringW &keyName, GameLockHolder holder, unsigned long *error = nullptr);

/// Releases every lock this process holds.
void ReleaseGameLocks();

/// The name of the lock of `keyName` (without the system's "Global\" namespace):
/// "GameSetupLock." and 16 hexadecimal digits of a hash of the name's chars upper-cased
/// (towupper), so that no char of a key name means anything to the system's object names and
/// the longest key name fits their length limit.
CStringW GameLockName(const CStringW &keyName);

/// The name of the object that says that `holder` (Setup or Uninstall) holds the lock of
/// `keyName`: GameLockName with ".setup" or ".uninstall" appended.
CStringW GameLockHolderName(const CStringW &keyName, GameLockHolder holder);
