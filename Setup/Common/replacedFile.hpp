// Replacing an installed file as an undoable change. The file there keeps its name until its
// replacement takes it in one rename, so that a kill at any moment leaves a whole file at the
// name; until the run ends it is also kept aside under KeptAsidePath (fileCompanions.hpp), to be
// put back when the run fails or discarded when it succeeds:
//
//   step                            PATH          PATH.gs~o
//   KeepAside(PATH)                 old           old (a second name of it, or a copy)
//   the copy flushed, then renamed  new           old       (ReleaseKept when it cannot be)
//   PutBack(PATH)    (run failed)   old           -
//   Discard(PATH)    (run ended)    new           - (or deleted at the next restart)
//
// The system calls lie in replacedFileSystem.hpp, with a Windows and a native body.
#pragma once

#include <string>

/// Keeps the file at `path` aside under KeptAsidePath(path) while it keeps its own name: a
/// second name of the same file, or, on a volume without them, a copy on the disc. A kept file
/// there from a killed run is replaced: what `path` holds now is what the run found. False, with
/// the system's text in `reason`, when nothing was kept (a folder at `path`, the file held by
/// another program so that it could not be replaced, access denied, a full disc for a copy).
bool KeepAside(const wchar_t *path, std::wstring &reason);

/// True when a file is kept aside for `path` (a killed run's, when this run kept none).
bool HasKept(const wchar_t *path);

/// Takes back a KeepAside whose replacement did not take the name, which therefore still holds
/// the file kept: only its kept name goes.
void ReleaseKept(const wchar_t *path);

/// Puts the kept file back at `path`, replacing what the copy put there; false when the kept
/// file is missing or the name cannot be taken (then the kept file stays).
bool PutBack(const wchar_t *path);

/// How discarding a kept file ended.
enum class DiscardResult
{
  Gone,      ///< deleted, or there was none
  AtRestart, ///< in use (the uninstall program running): deleted when the system restarts
  Stays,     ///< neither
};

/// Deletes the file kept aside for `path`: the run has succeeded.
DiscardResult Discard(const wchar_t *path);

/// @name Test seam
/// Where the process may be stopped or a step made to fail while a file is put in place, as a
/// kill or a failing disc would; the end-to-end tests set GAMESETUP_TEST_PLACE to
/// "NAME:STEP:ACTION" (NAME the file's name, any case; STEP one of "keep", "flush", "take",
/// "placed"; ACTION "kill" or "fail"). Without it the seam does nothing.
/// @{
/// The moments of putting a file in place, each before the step of its name.
enum class PlaceStep
{
  Keep,   ///< before KeepAside
  Flush,  ///< before the copy replacing a file goes to the disc
  Take,   ///< before the copy takes the name
  Placed, ///< after it took it, before the run records that
};
/// At `step` of putting `path` in place: ends the process at once when the seam says "kill";
/// true when it says "fail" (the step is then to fail as the system's call would).
bool PlaceStepFails(const wchar_t *path, PlaceStep step);
/// @}
