// Replacing an installed file as an undoable change. The file there keeps its name until its
// replacement takes it in one rename, so that a kill at any moment leaves a whole file at the
// name; until the run ends it is also kept aside under KeptAsidePath (fileCompanions.hpp), to be
// put back when the run fails or discarded when it succeeds:
//
//   step                            PATH          PATH.gs~o
//   KeepAside(PATH)                 old           old (a second name of it, or a copy)
//   the copy flushed, then renamed  new           old       (Discard when it cannot be)
//   PutBack(PATH)    (run failed)   old           -         (KeepForPutBack when it cannot be)
//   Discard(kept)    (run ended)    new           - (or deleted at the next restart)
//
// A program running from PATH keeps the rename from taking its name: a run that no one can
// answer renames the running file aside (MoveAside) and takes the name freed.
//
// The system calls lie in replacedFileSystem.hpp, with a Windows and a native body.
#pragma once

#include <string>

/// Attributes that could not be read, and are not written.
constexpr unsigned long UnknownAttributes = ~0ul;

/// A file kept aside: its kept name, and the attributes it had at its own name, which the
/// copy's rename drops (read-only: Windows replaces no read-only file) and a copy of it may not
/// carry.
struct KeptFile
{
  std::wstring path; ///< the kept name (KeptAsidePath); empty when none
  unsigned long attributes = UnknownAttributes; ///< those of the file (replacedFileSystem.hpp)
};

/// Keeps the file at `path` aside in `kept` while it keeps its own name: a second name of the
/// same file, or, on a volume without them, a copy on the disc. A file that an earlier rollback
/// could not put back (PutBackPath) goes back to the name first: it is the file from before.
/// A kept file there from a killed run gives way: what `path` holds now (whole, with the
/// one-step replace) is what the run found. A kept name that another program holds (deleted at
/// the next restart) makes way for the next of KeptNameCount. False, with the system's text in
/// `reason`, when nothing was kept (a folder at `path`, the file held by another program so that
/// it could not be replaced, access denied, a full disc for a copy, every kept name held).
bool KeepAside(const wchar_t *path, KeptFile &kept, std::wstring &reason);

/// True when a file is kept aside for `path` under its first kept name (a killed run's, when
/// this run kept none).
bool HasKept(const wchar_t *path);

/// Renames the file at `path`, which a program runs from, to a free kept name other than
/// `kept`'s, which Windows allows where it replaces no such file: `path` is then free for its
/// new file, and `kept` still has the file for the rollback (or the next run, after a kill).
/// The name it now has in `aside`; false when it could not be renamed.
bool MoveAside(const wchar_t *path, const KeptFile &kept, std::wstring &aside);
/// Takes back a MoveAside whose new file did not take the name: the file goes back to `path`.
bool MoveBack(const wchar_t *path, const std::wstring &aside);

/// Puts the kept file back at `path`, replacing what the copy put there, with the attributes it
/// had; false when the kept file is missing or the name cannot be taken (then the kept file
/// stays).
bool PutBack(const wchar_t *path, const KeptFile &kept);

/// Renames a kept file that could not be put back to PutBackPath(path), where the next run's
/// KeepAside puts it back, and the removal takes it with its file; false when it stays at its
/// kept name.
bool KeepForPutBack(const wchar_t *path, const KeptFile &kept);

/// How discarding a kept file ended.
enum class DiscardResult
{
  Gone,      ///< deleted, or there was none
  AtRestart, ///< in use (the uninstall program running): deleted when the system restarts
  Stays,     ///< neither
};

/// Deletes the file under the kept name `kept` (the run has succeeded, or its replacement did
/// not take the name, which still has the file), or has the system delete it at its next start.
DiscardResult Discard(const std::wstring &kept);

/// @name Test seam
/// Where the process may be stopped or a step made to fail while a file is put in place, as a
/// kill or a failing disc would; the end-to-end tests set GAMESETUP_TEST_PLACE to
/// "NAME:STEP:ACTION" (NAME the file's name, any case; STEP one of "keep", "flush", "take",
/// "placed", "back"; ACTION "kill" or "fail"). Without it the seam does nothing.
/// @{
/// The moments of putting a file in place, each before the step of its name.
enum class PlaceStep
{
  Keep,   ///< before KeepAside
  Flush,  ///< before the copy replacing a file goes to the disc
  Take,   ///< before the copy takes the name
  Placed, ///< after it took it, before the run records that
  Back,   ///< before a rollback puts the kept file back
};
/// At `step` of putting `path` in place: ends the process at once when the seam says "kill";
/// true when it says "fail" (the step is then to fail as the system's call would).
bool PlaceStepFails(const wchar_t *path, PlaceStep step);
/// @}
