// The record a setup program keeps in its temporary installer folder: the games whose locks it
// holds and each file it writes there. The folder a killed run leaves is then taken by a program
// of the same games (the next setup program, the removal), which holds the locks that the run
// held, and only what the run wrote there goes.
//
// The record, InstallerRunRecordName in the run's folder, holds lines as the uninstall log does
// (UTF-8, each ending with CR LF): "K:" and the Add/Remove Programs key name of a game whose lock
// the run holds, once it holds them all; "F:" and a file's path below the folder, before the
// file is written. A line without its end was cut short by a kill and counts for nothing.
#pragma once

#include <functional>
#include <string>

#include "Setup/Common/removalPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// The record's name in the run's folder.
constexpr wchar_t InstallerRunRecordName[] = L"__installerRun.txt";
/// The record's kinds of line.
constexpr wchar_t RunRecordGame = L'K';
constexpr wchar_t RunRecordFile = L'F';

/// Appends the record line of `kind` and `text` to `bytes`.
void AppendRunRecordLine(std::string &bytes, wchar_t kind, const wchar_t *text);

/// True when `name` is a run's temporary installer folder: it ends with " - Installer", a blank
/// and a run's name of eight upper-case hexadecimal digits.
bool IsInstallerRunFolderName(const CStringW &name);

/// Reads a file whole into `bytes`; false when it cannot be read.
using RunRecordReader = std::function<bool(const CStringW &path, std::string &bytes)>;
/// True when the caller holds the lock of the game of that key name.
using HeldGameTest = std::function<bool(const CStringW &keyName)>;

/// For a program that holds game locks (`holds`): every run folder of `tempFolder` (which ends
/// with a separator) but the one named `ownName`, whose record names games and only games the
/// program holds (its run ended, however), loses the files its record names below it (not
/// through a link), the folders between them when they are empty, the record, and then itself
/// when it is empty. A folder without a record, or whose record names no game (its run died
/// before it held its locks, or has not taken them yet), stays whole; so does whatever else a
/// folder holds (the player's).
void RemoveKilledInstallerRuns(IRemovalPlatform &removal, const CStringW &tempFolder, const CStringW &ownName,
  const RunRecordReader &read, const HeldGameTest &holds);
