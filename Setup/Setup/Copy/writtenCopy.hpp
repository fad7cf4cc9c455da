// A file the copy worker has written whole under its temporary name: putting it in place (a
// rename, and keeping aside the file it replaces) is left to the steps' thread, which does it
// while the worker writes the next item. Under Wine a rename costs as much as writing a small
// file, and the two would otherwise follow one another for every file.
#pragma once

#include <cstdint>

#include "Setup/Setup/Copy/copyFiles.hpp"
#include "Setup/WinApp/cStringW.hpp"

class CopyTransaction;

/// One copy written whole, on its way from the worker to its destination.
struct WrittenCopy
{
  CStringW destination; ///< the file it is to become
  CStringW temp;        ///< its temporary name, which `output` still has open
  CStringW suffix;      ///< what messages add to the destination (the bank it came from)
  bool heldEarlier;     ///< an earlier log lists the destination (see CopyJob)
  int64_t bytes;        ///< its size, for the check-file list
  DestinationFile output; ///< the file written, open until it takes its place
  CStringW error;       ///< the message of a failed attempt to put it in place; empty before

  /// A copy to `destination`, written into `temp` (opened by the worker), of no bytes so far.
  WrittenCopy(const CStringW &destination, const CStringW &temp, const CStringW &suffix, bool heldEarlier);
  /// A copy never put in place is closed and deleted: a rollback or a cancelled run.
  ~WrittenCopy();
  WrittenCopy(const WrittenCopy &) = delete;
  WrittenCopy &operator=(const WrittenCopy &) = delete;
};

/// Puts `copy`, still open under its temporary name, in the place of its destination and
/// closes it, as the steps of replacedFile.hpp: a file found there keeps its name until the
/// copy, flushed, takes it in one rename, and is kept aside for the rollback meanwhile, unless
/// this run put it there. A file that a program runs from is renamed aside for the copy when
/// `renameRunningAside` (MoveAside), and is InUse otherwise. `transaction` records what is kept
/// and what is placed. Done; otherwise, with the system's reason in `reason`, InUse or Failed
/// (the file there held by another program, access denied): the file there then stays as it
/// was with nothing kept, and the copy stays open under its temporary name, to be tried again
/// or deleted.
RenameResult PutInPlace(CopyTransaction &transaction, WrittenCopy &copy, bool renameRunningAside, CStringW &reason);
