// The copies that the worker has written whole, put in place by the steps' thread: the calls of
// the copy's transaction that look into them.
#include <mutex>
#include <utility>

#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/fileHolder.hpp"
#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/replacedFile.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/Setup/Copy/copyWorker.hpp"
#include "Setup/Setup/Copy/writtenCopy.hpp"
#include "Setup/Setup/State/copyTransaction.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"
#include "Setup/Setup/Texts/localize.hpp"

WrittenCopy::WrittenCopy(const CStringW &destination, const CStringW &temp, const CStringW &suffix, bool heldEarlier)
  : destination(destination), temp(temp), suffix(suffix), heldEarlier(heldEarlier), bytes(0)
{
}

WrittenCopy::~WrittenCopy()
{
  if (!output.IsOpen()) return;
  output.Close();
  DeleteCopyFile(temp);
}

namespace
{
/// The copy takes the name of a file that is there, closing it: Done, or the system's answer
/// (its reason is the copy's).
RenameResult TakeName(WrittenCopy &copy)
{
  // A replacing copy reaches the disc before its name does: after a power cut the name holds
  // the new file or the old one, never one with a name and no data. A new name costs no flush.
  if (PlaceStepFails(copy.destination, PlaceStep::Flush) || !copy.output.Flush()) return RenameResult::Failed;
  if (PlaceStepFails(copy.destination, PlaceStep::Take)) return RenameResult::Failed;
  RenameResult took = copy.output.CloseAs(copy.destination, true);
  if (took == RenameResult::Done) PlaceStepFails(copy.destination, PlaceStep::Placed);
  return took;
}

/// A program runs from the file there, and no one can be asked to close it: the file, kept as
/// `kept`, is renamed aside and the copy takes the name freed. The renamed file goes when the
/// program has ended, at the system's next start.
RenameResult TakeNameAside(WrittenCopy &copy, const KeptFile &kept)
{
  std::wstring aside;
  if (!MoveAside(copy.destination, kept, aside)) return RenameResult::InUse;
  RenameResult took = copy.output.CloseAs(copy.destination, false);
  if (took != RenameResult::Done)
  {
    // The name goes back to the file that was there.
    MoveBack(copy.destination, aside);
    return RenameResult::Failed;
  }
  PlaceStepFails(copy.destination, PlaceStep::Placed);
  CopyTransaction::DiscardKeptName(aside);
  return took;
}
} // namespace

RenameResult PutInPlace(CopyTransaction &transaction, WrittenCopy &copy, bool renameRunningAside, CStringW &reason)
{
  reason.Empty();
  // A name nothing holds is taken as it is: a fresh installation's case, with nothing to keep.
  RenameResult put = copy.output.CloseAs(copy.destination, false);
  bool placed = put == RenameResult::Done;
  if (placed) PlaceStepFails(copy.destination, PlaceStep::Placed);
  if (placed && copy.heldEarlier && HasKept(copy.destination))
  {
    // An earlier version's run killed between moving the file aside and putting its copy in
    // place: what it kept is what was there before.
    transaction.RecordKept(copy.destination, KeptFile{KeptAsidePath(copy.destination)});
  }
  if (put == RenameResult::Taken && transaction.PlacedByThisRun(copy.destination))
    put = TakeName(copy);
  else if (put == RenameResult::Taken)
  {
    // The file from before keeps its name until the copy takes it in one step, and stays kept
    // aside until the run ends; a copy that cannot take the name leaves it as it was, and its
    // kept name goes.
    std::wstring keptReason;
    KeptFile kept;
    bool keptAside = !PlaceStepFails(copy.destination, PlaceStep::Keep) && KeepAside(copy.destination, kept, keptReason);
    reason = keptReason.c_str();
    put = RenameResult::Failed;
    if (keptAside)
    {
      transaction.RecordKept(copy.destination, kept);
      put = TakeName(copy);
      if (put == RenameResult::InUse && renameRunningAside) put = TakeNameAside(copy, kept);
      if (put != RenameResult::Done)
      {
        CopyTransaction::DiscardKeptName(kept.path);
        transaction.ForgetKept(copy.destination);
      }
    }
  }
  if (put == RenameResult::Done)
  {
    transaction.RecordPlaced(copy.destination);
    return put;
  }
  if (reason.IsEmpty()) reason = copy.output.Reason();
  return put == RenameResult::InUse ? put : RenameResult::Failed;
}

bool CopyTransaction::PlaceWritten(bool renameRunningAside, const std::function<void(const WrittenCopy &)> &beforePlace,
  const std::function<void(const WrittenCopy &)> &placed)
{
  while (!_toPlace.empty())
  {
    WrittenCopy &copy = *_toPlace.front();
    beforePlace(copy);
    CStringW reason;
    RenameResult put = PutInPlace(*this, copy, renameRunningAside, reason);
    if (put == RenameResult::InUse)
    {
      // The player can end the program and retry: the box names it when the system can.
      std::wstring program = ProgramHoldingFile(copy.destination);
      if (program.empty())
        FormatMessage1(copy.error, Localize(L"SETUP_STR_FILE_IN_USE"), copy.destination);
      else
        FormatMessage2(copy.error, Localize(L"SETUP_STR_FILE_IN_USE_BY"), copy.destination, program.c_str());
      return false;
    }
    if (put != RenameResult::Done)
    {
      FormatMessage1(copy.error, Localize(L"SETUP_STR_ERR_CREATE_FILE"), copy.destination + copy.suffix);
      if (!reason.IsEmpty()) copy.error += L"\n" + reason;
      return false;
    }
    placed(copy);
    _toPlace.pop_front();
  }
  return true;
}

CStringW CopyTransaction::PlaceFailure() const
{
  return _toPlace.empty() ? CStringW() : _toPlace.front()->error;
}

std::shared_ptr<WrittenCopy> CopyTransaction::TakeFailed()
{
  if (_toPlace.empty()) return nullptr;
  std::shared_ptr<WrittenCopy> failed = std::move(_toPlace.front());
  _toPlace.pop_front();
  return failed;
}

bool CopyTransaction::WaitsForPlace(const CStringW &destination)
{
  // The worker may have written it whole just now, while it goes on with the next item.
  TakeWritten();
  for (const auto &copy : _toPlace)
    if (SamePath(copy->destination, destination)) return true;
  return false;
}

bool CSetupObject::PlaceWrittenCopies()
{
  // The uninstall program's files are protected as its log is, before they take their names:
  // a repair's copy, which replaces the file, too.
  auto protect = [this](const WrittenCopy &copy) {
    if (IsUninstallProgramFile(copy.destination)) _platform.Integration().ProtectForAdministrators(copy.temp);
  };
  // A file written whole gets its check-file entry once it is in place.
  // A silent run has no one to close a program that runs from a file it replaces.
  return _transaction.PlaceWritten(_silent, protect, [this](const WrittenCopy &copy) { AddCheckFileEntry(copy.destination, copy.bytes); });
}

void CSetupObject::DropFailedCopy()
{
  std::shared_ptr<WrittenCopy> failed = _transaction.TakeFailed();
  if (!failed) return;
  // Its bytes count nowhere, as those of a copy that failed.
  Copier().TakeBackBytes(failed->bytes);
}
