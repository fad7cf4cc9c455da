// CopyTransaction: what this run's copy has changed and can undo, from the file written whole to
// the file in place and the file from before kept aside. An item goes through it thus:
//
//   Target(destination)         steps' thread, once the item's F or E line is in the log
//   Written(copy)               worker, the copy written whole under its temporary name
//   TakeWritten, PlaceWritten   steps' thread, the copy in place (RecordKept, RecordPlaced)
//   then, when the run fails:   DropAll, PutBack of each F or E line, EndRollback (runRollback.hpp)
//   and at the end of the run:  DiscardKept
//
// The file-level steps (keep aside, put back, discard) are those of Setup/Common/replacedFile.hpp.
// WrittenCopy is the copy stage's type: the calls that look into one are defined there
// (Copy/writtenCopies.cpp).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/replacedFile.hpp"
#include "Setup/Setup/State/setupLock.hpp"
#include "Setup/WinApp/cStringW.hpp"

struct UninstallLine;
struct WrittenCopy;

/// The copies of one run and what they replaced. What both threads touch (the copies the worker
/// leaves, the files kept aside and put in place) is under the copy's one lock, which the copy
/// worker's hand-over shares (Lock); the rest belongs to the steps' thread. Every path is compared however it is spelled (PathSet).
class CopyTransaction
{
public:
  /// An empty transaction: nothing targeted, written or kept yet.
  CopyTransaction() = default;
  CopyTransaction(const CopyTransaction &) = delete;
  CopyTransaction &operator=(const CopyTransaction &) = delete;

  /// The copy's one lock, which guards the copy worker's hand-over too.
  SetupLock &Lock() { return _lock; }

  /// @name The copy of one item
  /// @{
  /// Records that the copy is to write `destination`, once its F or E line is in the log and
  /// before the worker writes it (steps' thread).
  void Target(const CStringW &destination);
  /// Leaves `copy`, written whole and checked, for the steps' thread to put in place (worker).
  void Written(std::shared_ptr<WrittenCopy> copy);
  /// Moves the copies the worker has left to those waiting to be put in place (steps' thread;
  /// before the next item goes to the worker).
  void TakeWritten();
  /// Puts the waiting copies in place, oldest first (PutInPlace, renaming a running program's
  /// file aside when `renameRunningAside`), and calls `beforePlace` with each before it takes
  /// its name and `placed` once it has (steps' thread, while the worker writes the next item).
  /// False when one cannot be: it stays first, with its message in PlaceFailure (a running
  /// program's file: asking to close the program).
  bool PlaceWritten(bool renameRunningAside, const std::function<void(const WrittenCopy &)> &beforePlace,
    const std::function<void(const WrittenCopy &)> &placed);
  /// The message of the first waiting copy when putting it in place failed; empty otherwise.
  CStringW PlaceFailure() const;
  /// Takes the first waiting copy, which could not be put in place (the user ignored it), out of
  /// the transaction; null when none waits. Letting it go deletes it.
  std::shared_ptr<WrittenCopy> TakeFailed();
  /// True when a copy written whole and not yet in place is to take the place of `destination`
  /// (steps' thread): what the worker has left so far joins the waiting copies first.
  bool WaitsForPlace(const CStringW &destination);
  /// @}

  /// @name What is at a destination (either thread)
  /// @{
  /// Records that the file at `destination` from before the run is kept aside as `kept`.
  void RecordKept(const CStringW &destination, const KeptFile &kept);
  /// Forgets that record again: the name still holds the file, and the kept name is gone.
  void ForgetKept(const CStringW &destination);
  /// Records that this run's copy put `destination` in place.
  void RecordPlaced(const CStringW &destination);
  /// True when this run's copy put `destination` in place or kept the file there aside: what is
  /// there is no file from before the run. An earlier copy of the item, damaged, before a
  /// retry, counts too.
  bool PlacedByThisRun(const CStringW &destination);
  /// True when `line` is the F or E line of a copy that this run targeted and never put in
  /// place (nor kept the file there aside): what is at its destination is from before the run
  /// (steps' thread).
  bool NeverPlaced(const UninstallLine &line);
  /// The files kept aside now, each under the spelling that kept it.
  PathSet KeptAside();
  /// @}

  /// @name The end of the run (steps' thread, the worker stopped)
  /// @{
  /// Closes and deletes every copy not yet in place: a rollback, or a run that ends.
  void DropAll();
  /// Puts the file that an F or E `line` names back from where the copy kept it aside, when it
  /// did; false when it did not (or for a line of another kind). A line that spells it another
  /// way finds it too. A kept file that cannot be put back (the new file held open) is logged,
  /// listed in NotPutBack and kept for the next run to put back (KeepForPutBack): the line is
  /// done all the same, as undoing it would delete what is left of the file.
  bool PutBack(const UninstallLine &line);
  /// True when PutBack takes `line`: the copy kept the file it names aside (and it may be back
  /// already, met in a second log or spelled another way).
  bool KeptFor(const UninstallLine &line);
  /// The files that the rollback could not put back, as their lines name them.
  const std::vector<CStringW> &NotPutBack() const { return _notPutBack; }
  /// The rollback has put back what it could; DiscardKept no longer deletes anything.
  void EndRollback();
  /// Deletes the files the copy kept aside: the installation has succeeded (after a rollback
  /// none is left).
  void DiscardKept();
  /// Deletes the kept name `kept` now, or at the system's next start, and logs what stays
  /// (either thread).
  static void DiscardKeptName(const std::wstring &kept);
  /// @}

private:
  SetupLock _lock; ///< guards _written, _keptAside and _placed, and the copy worker's hand-over
  /// Installed files whose earlier file this run keeps aside, and where: the rollback puts them
  /// back, a successful run deletes them.
  std::unordered_map<PathIdentity, KeptFile> _keptAside;
  std::vector<CStringW> _notPutBack; ///< see NotPutBack
  PathSet _placed; ///< files this run's copy put in place
  /// Files whose F or E line the copy recorded before writing them (steps' thread): one of them
  /// that this run did not put in place is what was there before, and stays.
  PathSet _targets;
  /// Files the worker has written whole and left for the steps' thread.
  std::vector<std::shared_ptr<WrittenCopy>> _written;
  /// Written files waiting to be put in place, oldest first (steps' thread).
  std::deque<std::shared_ptr<WrittenCopy>> _toPlace;
};
